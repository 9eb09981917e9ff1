#pragma once
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class RectTransform;

// Scrolls a content rectangle inside a viewport by dragging, with elastic
// edges and inertia. The content is expected to be a child of the viewport.
class ScrollRect : public InteractiveBehaviour {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    // The visible area; its own rectangle when not set.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    // The normalised position after any movement (drag, glide, inertia, set).
    Event<Vector2> onValueChanged;
    Event<> onPointerDown;
    Event<> onPointerUp;
    Event<> onBeginDrag;
    Event<> onEndDrag;

    // 0 = content's left (bottom) edge at the viewport's, 1 = its right (top) edge.
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    // Moves the content at once and stops the motion on that axis, so a
    // snapping glide is not fought by inertia.
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void SetNormalizedPosition(Vector2 v) {
        SetHorizontalNormalizedPosition(v.x);
        SetVerticalNormalizedPosition(v.y);
    }

    Vector2 velocity() const { return m_Velocity; }
    void SetVelocity(Vector2 v) { m_Velocity = v; }
    void StopMovement() { m_Velocity = {}; }
    bool isDragging() const { return m_Dragging; }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnBeginDrag(const PointerEventData&) override;
    void OnDrag(const PointerEventData&) override;
    void OnEndDrag(const PointerEventData&) override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);

    Vector2 m_Velocity;
    Vector2 m_PointerStartLocal;
    Vector2 m_ContentStartPosition;
    Vector2 m_PrevPosition;
    Vector2 m_PrevNormalized{-1, -1};
    bool m_Dragging = false;
    bool m_HasPrev = false;
};

}  // namespace engine::ui
