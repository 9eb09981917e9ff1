/*
 * Plays a single scale pulse on request. Start must run first, as it records the resting scale,
 * the peak and the speed that Update uses.
 */
#include "game/ui/RectScaleAnim.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void RectScaleAnim::Start() {
    if (!m_Rect) m_Rect = transform();
    m_StartScale = m_Rect->localScale();
    // Mirrored, x heads for the negative peak, so the object flips as x crosses zero.
    m_TempScale = {m_Mirrored ? -m_MaxScale : m_MaxScale, m_MaxScale, 1};
    m_TimeMultiplier = m_AnimationTime > 0 ? 1.0f / m_AnimationTime : 1e6f;
}

void RectScaleAnim::StartAnimation() {
    m_ETA = 0;
    m_IsAnimating = true;
}

void RectScaleAnim::Update() {
    if (!m_IsAnimating) return;
    m_ETA += engine::Time::deltaTime() * m_TimeMultiplier;
    if (m_ETA >= 1) {
        // Exactly 1 makes LerpValue 0, which restores the start scale without a remainder.
        m_ETA = 1;
        m_IsAnimating = false;
    }
    m_Rect->SetLocalScale(engine::Vector3::Lerp(m_StartScale, m_TempScale, LerpValue()));
}
