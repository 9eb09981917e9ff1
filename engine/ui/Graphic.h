#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Texture;
}

namespace engine::ui {

class Canvas;

// One vertex of a UI mesh: local position (the RectTransform's space), colour,
// texture coordinates (0..1, v down like the texture's rows).
struct UIVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

// Geometry a graphic emits for one frame; the canvas owns and reuses it, so
// filling it allocates nothing once its capacity has grown.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int AddVertex(Vector2 p, Color c, Vector2 uv) {
        vertices.push_back({p, c, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(int bl, int tl, int tr, int br) {
        AddTriangle(bl, tl, tr);
        AddTriangle(tr, br, bl);
    }
    // A rectangle with a texture sub-rectangle (u0,v0 top-left .. u1,v1 bottom-right).
    void AddRect(Rect r, Color c, float u0, float v0, float u1, float v1) {
        int bl = AddVertex({r.xMin(), r.yMin()}, c, {u0, v1});
        int tl = AddVertex({r.xMin(), r.yMax()}, c, {u0, v0});
        int tr = AddVertex({r.xMax(), r.yMax()}, c, {u1, v0});
        int br = AddVertex({r.xMax(), r.yMin()}, c, {u1, v1});
        AddQuad(bl, tl, tr, br);
    }
};

// Base of everything a canvas draws and hit-tests. A graphic must sit under a
// Canvas (on its object or an ancestor) to be seen.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether presses can land on it (and so be taken from the board).
    bool raycastTarget = true;

    bool WantsUpdate() const override { return false; }

    RectTransform* rectTransform() const;
    // The root canvas this graphic draws in, or nullptr.
    Canvas* canvas() const;

    // Tint applied on top of `color` (selectable transitions): fades from the
    // current tint to `target` over `duration` seconds of real time.
    void CrossFadeColor(Color target, float duration);
    void CrossFadeAlpha(float alpha, float duration);
    Color currentTint() const;

    // The screen point hits this graphic (rectangle test by default).
    virtual bool Raycast(Vector2 screen) const;

    // Appends the frame's geometry in local space. `tint` is the colour to
    // use for the vertices (color x tint x group alpha).
    virtual void PopulateMesh(UIMesh& mesh, Color tint) = 0;
    // nullptr draws untextured.
    virtual const Texture* mainTexture() const { return nullptr; }

    // Scale from canvas units to screen pixels for this graphic (1 when it
    // has no canvas).
    float pixelScale() const;

private:
    Color m_TintFrom = Color::white();
    Color m_TintTo = Color::white();
    double m_TintStart = 0;
    float m_TintDuration = 0;
};

}  // namespace engine::ui
