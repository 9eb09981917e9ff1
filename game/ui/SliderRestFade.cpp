/*
 * Sets a canvas group's alpha from how far the slider is from its nearest stop.
 */
#include "game/ui/SliderRestFade.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "game/ui/PickerSliderBase.h"

void SliderRestFade::LateUpdate() {
    if (!m_Slider || !m_Group) return;
    const float step = m_Slider->TargetOf(1) - m_Slider->TargetOf(0);
    if (step <= 0) return;
    const float p = m_Slider->Position();
    const float nearest = m_Slider->TargetOf(static_cast<std::int32_t>(std::lround(p / step)));
    const float away = std::fabs(p - nearest) / step;
    // With stops 0.25 apart, p = 0.28 is 0.12 of a step away, giving 1 - 0.12 / 0.25 = 0.52.
    m_Group->alpha = std::clamp(1 - away / kFadeDistance, 0.0f, 1.0f);
}
