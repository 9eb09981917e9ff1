#pragma once
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

// Pointer hooks for any graphic: put it on the object (or an ancestor) of a
// raycast target and subscribe to the events it should report.
class EventTrigger : public InteractiveBehaviour {
public:
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerClick;
    Event<const PointerEventData&> onPointerEnter;
    Event<const PointerEventData&> onPointerExit;
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    bool WantsUpdate() const override { return false; }
    bool HandlesPress() const override { return true; }
    bool HandlesHover() const override { return true; }
    // Only when someone listens, so a trigger for presses does not steal the
    // drag of a scroll view around it.
    bool HandlesDrag() const override {
        return onBeginDrag.HasSubscribers() || onDrag.HasSubscribers() || onEndDrag.HasSubscribers();
    }
    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnPointerEnter(const PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { onPointerExit.Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace engine::ui
