#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ElementGrid;
class MatchThreeElement;
class TouchManager;

// Builds the board's element pool and the chain's line objects from their
// templates while the scene is built; never used during play.
class LinesAndElementsPool : public engine::Component {
public:
    // A template makes one copy under `parent` with the given name.
    using ElementTemplate = std::function<MatchThreeElement*(engine::Transform* parent, std::string name)>;
    // A line copy: its object; its first child carries the sprite renderer.
    using LineTemplate = std::function<engine::GameObject*(engine::Transform* parent, std::string name)>;

    bool WantsUpdate() const override { return false; }

    void GenerateElements();
    void GenerateLines();

    ElementTemplate m_ProtoElement;
    LineTemplate m_ProtoLine;
    engine::Transform* m_ElementContainer = nullptr;
    engine::Transform* m_LineContainer = nullptr;
    int m_ElementsToGenerate = 0;
    int m_LinesToGenerate = 0;
    // Who receives the copies.
    ElementGrid* m_Grid = nullptr;
    TouchManager* m_Touch = nullptr;
};
