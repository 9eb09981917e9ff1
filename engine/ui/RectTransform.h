#pragma once
#include <array>

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace engine::ui {

// An axis-aligned rectangle in a RectTransform's local space (canvas units,
// y up). x, y is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// The layout rectangle of a UI object, placed inside its parent's rectangle
// by anchors, pivot, anchored position and size delta (the usual engine
// model). Under a Canvas the world space is screen pixels, origin bottom-left.
//
// localPosition is kept in step with the layout, so Transform::position()
// reports screen pixels. Moving the object through the plain Transform API
// (SetLocalPosition, SetPosition, a reparent that keeps the world position)
// is taken as a new anchored position the next time the layout is read.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return m_AnchorMin; }
    Vector2 anchorMax() const { return m_AnchorMax; }
    Vector2 pivot() const { return m_Pivot; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Edges relative to the anchors (stretching layouts).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Anchors 0..1 on both axes with the given insets (0 = fill the parent).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Keeps the anchors and sets the size on one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vector2 size) {
        SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
        SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
    }

    // The rectangle in local space, the pivot at the origin.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen
    // pixels under a screen-space canvas).
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    // Axis-aligned screen box of the world corners.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // The screen point in local space (pivot at the origin).
    Vector2 ScreenToLocal(Vector2 screen) const;

    // Re-places this rectangle and its children in their parents; the canvas
    // calls it when the screen size changes.
    void ApplyLayout();
    void OnParentChanged() override;

private:
    Vector2 ParentSize() const;
    Vector2 ParentRectMin() const;
    Vector2 AnchorReference() const;
    void SyncFromTransform() const;  // picks up plain Transform moves
    void WritePosition();
    void LayoutChildren();

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    mutable Vector2 m_AnchoredPosition{};
    Vector2 m_SizeDelta{100, 100};
    mutable Vector3 m_WrittenLocal{};  // localPosition as the layout last wrote it
};

}  // namespace engine::ui
