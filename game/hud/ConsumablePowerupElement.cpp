/*
 * Plays one powerup's frames in a loop on a UI image and moves that image on request. SetActive
 * builds the frame list and shows the first frame, Update steps through it, and SetInactive hides
 * the image and returns it to the place Start recorded. Start must therefore run before the first
 * SetInactive.
 */
#include "game/hud/ConsumablePowerupElement.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/MatchThreeElement.h"
#include "game/presentation/GlobalResources.h"

void ConsumablePowerupElement::Start() {
    if (!m_Transform) m_Transform = dynamic_cast<engine::ui::RectTransform*>(transform());
    if (m_Transform) m_TempPos = m_Transform->position();
    // Skipped if SetActive ran before Start, so a picture already being carried stays visible.
    if (!m_IsActive && m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
}

void ConsumablePowerupElement::SetActive(int type) {
    if (m_IsActive) return;
    m_IsActive = true;
    m_PowerupType = type;
    m_AnimationFrameIndex = 0;
    m_AnimETA = 0;
    m_Frames.clear();
    m_FrameTimes.clear();
    const GlobalResources* gr = GlobalResources::Instance();
    const auto anim = static_cast<size_t>(MatchThreeElement::POWERUP_ACTIVE);
    if (gr && type >= 0 && type < static_cast<int>(gr->m_PowerupNames.size()) && anim < gr->m_ElementAnimations.size())
        for (const auto& f : gr->m_ElementAnimations[anim].m_AnimationFrames) {
            // The sprite name is the powerup's name followed by the frame's ID. Both vectors grow
            // together, so one index serves both.
            m_Frames.push_back(gr->GetSprite(gr->m_PowerupNames[static_cast<size_t>(type)] + f.m_FrameID));
            m_FrameTimes.push_back(f.m_FrameTime);
        }
    if (m_SpriteRenderer) {
        m_SpriteRenderer->sprite = m_Frames.empty() ? nullptr : m_Frames.front();
        m_SpriteRenderer->SetEnabled(true);
    }
}

void ConsumablePowerupElement::SetInactive() {
    m_IsActive = false;
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
    if (m_Transform) m_Transform->SetPosition(m_TempPos);
}

void ConsumablePowerupElement::SetPosition(engine::Vector3 position) {
    if (!m_Transform) return;
    m_Transform->SetPosition({position.x, position.y, m_Transform->position().z});
}

void ConsumablePowerupElement::Update() {
    if (!m_IsActive || m_Frames.empty() || !m_SpriteRenderer) return;
    m_AnimETA += engine::Time::deltaTime();
    const size_t i = static_cast<size_t>(m_AnimationFrameIndex);
    if (m_AnimETA >= m_FrameTimes[i]) {
        // Subtracting keeps the overshoot: 0.13 s on a 0.1 s frame carries 0.03 s into the next.
        // One call advances one frame at most.
        m_AnimETA -= m_FrameTimes[i];
        m_AnimationFrameIndex = (m_AnimationFrameIndex + 1) % static_cast<int>(m_Frames.size());
        m_SpriteRenderer->sprite = m_Frames[static_cast<size_t>(m_AnimationFrameIndex)];
    }
}
