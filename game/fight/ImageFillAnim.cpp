#include "game/fight/ImageFillAnim.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

void ImageFillAnim::Start() { m_TimeMultiplier = m_AnimationTime > 0 ? 1.0f / m_AnimationTime : 0.0f; }

void ImageFillAnim::StartAnimation() {
    // A fill asked for before the scene started still runs at its speed.
    if (m_TimeMultiplier == 0 && m_AnimationTime > 0) m_TimeMultiplier = 1.0f / m_AnimationTime;
    m_ETA = 0;
    m_IsAnimating = true;
}

void ImageFillAnim::EmptyFill() {
    m_ETA = 0;
    if (m_Image) m_Image->fillAmount = 0;
}

void ImageFillAnim::Update() {
    if (!m_IsAnimating) return;
    // A zero duration fills at once.
    m_ETA = m_TimeMultiplier > 0 ? m_ETA + engine::Time::deltaTime() * m_TimeMultiplier : 1.0f;
    if (m_ETA >= 1) {
        m_ETA = 1;
        m_IsAnimating = false;
    }
    if (m_Image) m_Image->fillAmount = m_ETA + m_ETA - m_ETA * m_ETA;
}
