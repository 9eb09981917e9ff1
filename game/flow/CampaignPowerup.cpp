#include "game/flow/CampaignPowerup.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/ui/FadeAwayText.h"

namespace {
constexpr size_t kShownAnimation = static_cast<size_t>(CampaignPowerup::AnimationStates::POWERUP_NORMAL);
}

void CampaignPowerup::Initialize(int powerupID) {
    const GlobalResources* gr = GlobalResources::Instance();
    m_FrameSprites.clear();
    m_FrameNames.clear();
    m_AnimationFrameIndex = 0;
    m_AnimETA = 0;
    if (powerupID >= 0 && (!gr || powerupID >= static_cast<int>(gr->m_PowerupNames.size()) ||
                           gr->m_ElementAnimations.size() <= kShownAnimation ||
                           gr->m_ElementAnimations[kShownAnimation].m_AnimationFrames.empty())) {
        engine::Log::Warning("CampaignPowerup: no powerup art for id " + std::to_string(powerupID) +
                             "; the padlock stays");
        powerupID = -1;
    }
    m_IsUnlocked = powerupID >= 0;
    m_PowerupID = m_VisualID = powerupID;
    if (!m_IsUnlocked) {
        if (m_PowerupIcon) m_PowerupIcon->sprite = gr ? gr->GetSprite(kLockedSprite) : nullptr;
        return;
    }
    m_CurAnimation = gr->m_ElementAnimations[kShownAnimation];
    const std::string base = GetElementName();
    for (const auto& f : m_CurAnimation.m_AnimationFrames) {
        m_FrameNames.push_back(base + f.m_FrameID);
        m_FrameSprites.push_back(gr->GetSprite(m_FrameNames.back()));
    }
    UpdateIcon();
}

std::string CampaignPowerup::GetElementName() const {
    const GlobalResources* gr = GlobalResources::Instance();
    if (!gr || m_PowerupID < 0 || m_PowerupID >= static_cast<int>(gr->m_PowerupNames.size())) return {};
    return gr->m_PowerupNames[static_cast<size_t>(m_PowerupID)];
}

const std::string& CampaignPowerup::spriteName() const {
    if (!m_IsUnlocked || m_FrameNames.empty()) return m_LockedName;
    return m_FrameNames[static_cast<size_t>(m_AnimationFrameIndex)];
}

void CampaignPowerup::UpdateIcon() {
    if (!m_PowerupIcon || m_FrameSprites.empty()) return;
    m_PowerupIcon->sprite = m_FrameSprites[static_cast<size_t>(m_AnimationFrameIndex)];
    m_PowerupIcon->SetNativeSize();
}

void CampaignPowerup::Update() {
    if (!m_IsUnlocked || m_FrameSprites.empty()) return;
    const auto& frames = m_CurAnimation.m_AnimationFrames;
    m_AnimETA += engine::Time::deltaTime();
    const float frameTime = frames[static_cast<size_t>(m_AnimationFrameIndex)].m_FrameTime;
    if (m_AnimETA < frameTime) return;
    m_AnimETA -= frameTime;
    m_AnimationFrameIndex = (m_AnimationFrameIndex + 1) % static_cast<int>(frames.size());
    UpdateIcon();
}

void CampaignPowerup::OnClicked() {
    if (!m_IsUnlocked && m_FadeText) m_FadeText->SetVisible();
}
