#include "game/ui/DimmerAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace {
// A zero duration means "over at once", not a division by zero.
float MultiplierFor(float seconds) { return seconds > 0 ? 1.0f / seconds : 1e6f; }
}  // namespace

void DimmerAnimation::Start() {
    if (!m_Image) m_Image = gameObject()->GetComponent<engine::ui::Image>();
    m_Color = engine::Color(1, 1, 1, 0);
    m_DimMultiplier = MultiplierFor(m_DimDuration);
    // A flash image must not cover the screen before its first flash.
    if (!m_Dimming) Apply();
}

void DimmerAnimation::DoDim() {
    if (m_DimMultiplier == 0) m_DimMultiplier = MultiplierFor(m_DimDuration);
    m_Color = engine::Color(1, 1, 1, 0);
    m_Dimming = true;
    m_DimETA = 0;
    Apply();
}

void DimmerAnimation::FixedUpdate() {
    if (!m_Dimming) return;
    m_DimETA += engine::Time::deltaTime() * m_DimMultiplier;
    if (m_DimETA < 0.5f) {
        m_Color.a = 2 * m_DimETA;
    } else if (m_DimETA < 1) {
        m_Color.a = 1 - 2 * (m_DimETA - 0.5f);
    } else {
        m_Dimming = false;
        m_Color.a = 0;
    }
    Apply();
}

void DimmerAnimation::Apply() {
    if (m_Image) m_Image->color = m_Color;
}
