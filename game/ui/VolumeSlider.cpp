#include "game/ui/VolumeSlider.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

void VolumeSlider::SetValueWithoutNotify(float v) {
    m_Value = std::clamp(v, 0.f, 1.f);
    Show();
}

void VolumeSlider::TrackTo(float screenX) {
    if (!m_Track) return;
    const engine::ui::Rect r = m_Track->ScreenRect();
    if (r.width <= 0) return;
    const float v = std::clamp((screenX - r.x) / r.width, 0.f, 1.f);
    if (v == m_Value) return;
    m_Value = v;
    Show();
    if (m_OnChanged) m_OnChanged(m_Value);
}

void VolumeSlider::Show() {
    if (!m_Track) return;
    const engine::Vector2 size = m_Track->sizeDelta();
    // The fill never gets narrower than its rounded ends.
    if (m_Fill) m_Fill->SetSizeDelta({std::max(size.y, m_Value * size.x), size.y});
    if (m_Knob) m_Knob->SetAnchoredPosition({(m_Value - 0.5f) * size.x, 0});
}
