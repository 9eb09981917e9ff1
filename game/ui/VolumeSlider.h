#pragma once
#include <functional>

#include "engine/ui/EventSystem.h"

namespace engine::ui {
class RectTransform;
}

// A horizontal 0..1 slider: a press on the track jumps the knob there and a
// drag moves it; every change is reported at once.
class VolumeSlider : public engine::ui::InteractiveBehaviour {
public:
    engine::ui::RectTransform* m_Track = nullptr;  // the pressable groove
    engine::ui::RectTransform* m_Fill = nullptr;   // left-pivoted, as wide as the value
    engine::ui::RectTransform* m_Knob = nullptr;   // centred on the value
    std::function<void(float)> m_OnChanged;

    float Value() const { return m_Value; }
    // Moves the knob without reporting (the stored setting shown).
    void SetValueWithoutNotify(float v);

    bool WantsUpdate() const override { return false; }
    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const engine::ui::PointerEventData& e) override { TrackTo(e.position.x); }
    void OnDrag(const engine::ui::PointerEventData& e) override { TrackTo(e.position.x); }

private:
    void TrackTo(float screenX);
    void Show();
    float m_Value = 1;
};
