/*
 * Swings a transform's scale smoothly while pulsing is on. SetPulsing restarts the phase and
 * restores scale 1 when switched off; Update advances the phase on unscaled time, so a changed
 * time scale does not affect it.
 */
#include "game/ui/PulseScaler.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

engine::Transform* PulseScaler::Target() { return m_Rect ? m_Rect : transform(); }

void PulseScaler::SetPulsing(bool on) {
    // Repeated calls with the same value must not restart the swing.
    if (on == m_Pulsing) return;
    m_Pulsing = on;
    m_ETA = 0;
    if (!on)
        if (engine::Transform* t = Target()) t->SetLocalScale({1, 1, 1});
}

void PulseScaler::Update() {
    if (!m_Pulsing || m_Period <= 0) return;
    m_ETA = std::fmod(m_ETA + engine::Time::unscaledDeltaTime(), m_Period);
    // Runs 0, 1, 0 over a period; a quarter in it is 0.5, giving scale 1.04 for a maximum of 1.08.
    const float wave = 0.5f - 0.5f * std::cos(m_ETA / m_Period * 6.2831853f);
    const float s = 1 + (m_MaxScale - 1) * wave;
    if (engine::Transform* t = Target()) t->SetLocalScale({s, s, 1});
}
