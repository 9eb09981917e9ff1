#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class CanvasGroup;
}
class PickerSliderBase;

// Shows a group only while its picker slider is at (or near) a stop: a
// button that stands on the centred card must not float between two cards
// during a swipe or a glide.
class SliderRestFade : public engine::Component {
public:
    // Gone once the strip is this share of a step away from its nearest stop.
    static constexpr float kFadeDistance = 0.25f;

    void LateUpdate() override;

    PickerSliderBase* m_Slider = nullptr;
    engine::ui::CanvasGroup* m_Group = nullptr;
};
