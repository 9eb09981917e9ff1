#include "game/hud/RivalColourCue.h"

#include "engine/core/Time.h"
#include "game/ui/PulseScaler.h"

void RivalColourCue::Trigger() {
    // Once a match: after that the lit counter says it well enough.
    if (m_Shown || !m_Pulse) return;
    m_Shown = true;
    m_ETA = 0;
    m_Pulse->SetPulsing(true);
}

void RivalColourCue::Update() {
    if (!IsPulsing()) return;
    m_ETA += engine::Time::deltaTime();
    if (m_ETA >= m_Seconds) m_Pulse->SetPulsing(false);
}

bool RivalColourCue::IsPulsing() const { return m_Pulse && m_Pulse->IsPulsing(); }
