#include "game/hud/ConsumablePowerupButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/board/MatchThreeElement.h"
#include "game/flow/HudManager.h"
#include "game/foundation/SaveHelper.h"
#include "game/hud/ConsumablePowerupManager.h"
#include "game/presentation/GlobalResources.h"
#include "game/store/StoreManager.h"

void ConsumablePowerupButton::ResolveFrames() {
    if (!m_Frames.empty()) return;
    const GlobalResources* gr = GlobalResources::Instance();
    const auto anim = static_cast<size_t>(MatchThreeElement::POWERUP_NORMAL);
    if (!gr || m_PowerupID < 0 || m_PowerupID >= static_cast<int>(gr->m_PowerupNames.size()) ||
        anim >= gr->m_ElementAnimations.size())
        return;
    for (const auto& f : gr->m_ElementAnimations[anim].m_AnimationFrames) {
        m_Frames.push_back(gr->GetSprite(GetElementName() + f.m_FrameID));
        m_FrameTimes.push_back(f.m_FrameTime);
    }
}

void ConsumablePowerupButton::Tint(engine::Color c) {
    if (m_ButtonBackground) m_ButtonBackground->color = c;
    if (m_ButtonIcon) m_ButtonIcon->color = c;
}

void ConsumablePowerupButton::Initialize(int stock) {
    m_Stock = stock;
    m_IsUnlocked = stock >= 0;
    // A locked button (-1) is tinted as stocked: the lock says enough.
    Tint(stock != 0 ? m_ColorStocked : m_ColorNoStock);
    if (m_IsUnlocked) {
        ResolveFrames();
        m_AnimationFrameIndex = 0;
        m_AnimETA = 0;
        if (m_ButtonIcon) m_ButtonIcon->sprite = m_Frames.empty() ? nullptr : m_Frames.front();
        if (m_ShowStock) m_ShowStock->text = std::to_string(stock);
    } else {
        if (m_ButtonIcon) m_ButtonIcon->sprite = m_IconWhenLocked;
        if (m_ShowStock) m_ShowStock->text.clear();
    }
}

void ConsumablePowerupButton::OnPointerDown(const engine::ui::PointerEventData&) {
    if (m_Button && !m_Button->IsInteractable()) return;
    IsClicked();
}

void ConsumablePowerupButton::IsClicked() {
    if (m_Stock > 0) {
        if (ConsumablePowerupManager* manager = ConsumablePowerupManager::Instance()) manager->StartDrag(m_PowerupID);
        return;
    }
    HudManager* hud = HudManager::TryInstance();
    if (hud && hud->IsStoreOpen()) return;  // the release of the press that opened it
    if (StoreManager* store = StoreManager::Instance()) store->Start();
    if (hud) hud->OpenStore();
}

void ConsumablePowerupButton::SubtractFromStock() {
    m_Stock = std::max(0, m_Stock - 1);
    engine::PlayerPrefs::SetInt(GetKey(), m_Stock);
    if (m_ShowStock) m_ShowStock->text = std::to_string(m_Stock);
    if (m_Stock <= 0) Tint(m_ColorNoStock);
}

std::string ConsumablePowerupButton::GetKey() const {
    return SaveHelper::IndexedKey(SaveHelper::SaveKeys::CONSUMABLE_STOCK, m_PowerupID);
}

std::string ConsumablePowerupButton::GetElementName() const {
    const GlobalResources* gr = GlobalResources::Instance();
    if (!gr || m_PowerupID < 0 || m_PowerupID >= static_cast<int>(gr->m_PowerupNames.size())) return {};
    return gr->m_PowerupNames[static_cast<size_t>(m_PowerupID)];
}

void ConsumablePowerupButton::Update() {
    if (!m_IsUnlocked || m_Frames.empty() || !m_ButtonIcon) return;
    m_AnimETA += engine::Time::deltaTime();
    const size_t i = static_cast<size_t>(m_AnimationFrameIndex);
    if (m_AnimETA >= m_FrameTimes[i]) {
        m_AnimETA -= m_FrameTimes[i];
        m_AnimationFrameIndex = (m_AnimationFrameIndex + 1) % static_cast<int>(m_Frames.size());
        m_ButtonIcon->sprite = m_Frames[static_cast<size_t>(m_AnimationFrameIndex)];
    }
}
