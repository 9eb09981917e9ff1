#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/Canvas.h"

namespace engine::ui {

// A canvas's subtree flattened in visiting order, each object with its UI
// components already told apart by kind, so that a frame's visit (drawing,
// the pointer's ray cast) reads flags and values only and casts nothing. It
// is rebuilt when the hierarchy changed anywhere (Transform::hierarchyVersion).
class CanvasTree {
public:
    // Every graphic under `root` in draw order, as Canvas::CollectGraphics
    // describes; `out` and `clips` are cleared by the caller.
    void Collect(const Transform& root, std::vector<GraphicEntry>& out, std::vector<Rect>& clips);

private:
    enum class Kind : std::uint8_t { Group, Graphic, Mask, Nested };
    struct Part {
        Kind kind;
        Component* component;
    };
    struct Node {
        const GameObject* object;
        const RectTransform* rect;  // when the object has one: masks clip to it
        std::uint32_t end;          // one past the last node of its subtree
        std::uint32_t partsBegin, partsEnd;
    };
    // What the canvas groups above give a graphic.
    struct State {
        float alpha;
        bool interactable;
        bool blocks;
        int clip;
    };

    void Build(const Transform& root);
    void Add(const Transform& t);
    void Visit(std::uint32_t i, State s, bool root, std::vector<GraphicEntry>& out, std::vector<Rect>& clips) const;

    std::vector<Node> m_Nodes;
    std::vector<Part> m_Parts;
    const Transform* m_Root = nullptr;
    std::uint64_t m_Version = ~std::uint64_t{0};
};

}  // namespace engine::ui
