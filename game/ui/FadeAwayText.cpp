/*
 * Shows a text at full alpha, holds it, then fades it out frame by frame. Start hides the text but
 * keeps its colour, SetVisible restarts the hold even during a fade, and Update works until alpha
 * is back at 0.
 */
#include "game/ui/FadeAwayText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace {
// A zero fade time means "gone at once", not a division by zero.
float MultiplierFor(float seconds) { return seconds > 0 ? 2.0f / seconds : 1e6f; }
}  // namespace

void FadeAwayText::Start() {
    if (!m_Text) m_Text = gameObject()->GetComponent<engine::ui::Text>();
    m_TimeMultiplier = MultiplierFor(m_TimeToFade);
    if (m_Text) m_Color = m_Text->color;
    m_Color.a = 0;
    if (m_Text) m_Text->color = m_Color;
}

void FadeAwayText::SetVisible() {
    if (m_TimeMultiplier == 0) m_TimeMultiplier = MultiplierFor(m_TimeToFade);
    m_Color.a = 1;
    m_ETA = 0;
    if (m_Text) m_Text->color = m_Color;
}

void FadeAwayText::Update() {
    if (m_Color.a <= 0) return;
    const float dt = engine::Time::deltaTime();
    m_ETA += dt * m_TimeMultiplier;
    // With m_TimeToFade 2 the multiplier is 1: the hold lasts one second and the fade one more.
    if (m_ETA >= 1) {
        m_Color.a = std::max(m_Color.a - dt * m_TimeMultiplier, 0.0f);
        if (m_Text) m_Text->color = m_Color;
    }
}
