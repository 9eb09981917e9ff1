/*
 * Specialises the picker strip for two characters. The opening id comes from the scene selector,
 * and after each choice the opponent is set to the other character. With a chooser attached the
 * base class has already stored the player; without one the strip's id is stored as the campaign
 * instead and the play button is updated.
 */
#include "game/ui/SliderConversor.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/SceneSelector.h"

namespace {
int OtherCharacter(int player) { return player != 1 ? 1 : 0; }
}  // namespace

void SliderConversor::LayoutIcons() {
    const float f = Factor();
    // At factor 1 the half image cancels out: border 100 and image 80 give 140 - 40 = 100. Only
    // the separations scale with the factor, not the image size.
    const float x0 = m_TrueBorderSeparation * f - m_ImageSize * 0.5f;
    SetIconX(m_Icon0, x0);
    SetIconX(m_Icon1, x0 + m_BaseIconSeparation * f);
}

void SliderConversor::InitializeSelection() {
    SceneSelector* s = SceneSelector::Instance();
    // The strip opens on the character the selector carries (the title is
    // reloaded by a language change), clamped to the two that exist.
    int player = s ? s->m_PlayerID : 0;
    if (player < 0 || player > variant().lastID) {
        // Static, so the warning appears once per run, not once per slider.
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Log::Warning("SliderConversor: character id " + std::to_string(player) +
                                 " does not exist; using " + std::to_string(std::clamp(player, 0, variant().lastID)));
        }
        player = std::clamp(player, 0, variant().lastID);
    }
    m_CurrentID = player;
    if (!s) return;
    // Written back so that the selector holds the clamped id too, before the enemy is worked out
    // from it.
    s->m_PlayerID = player;
    s->m_CampaignID = 0;
    s->m_EnemyID = OtherCharacter(s->m_PlayerID);
}

void SliderConversor::EnemyRuleWithChooser() {
    if (SceneSelector* s = SceneSelector::Instance()) s->m_EnemyID = OtherCharacter(s->m_PlayerID);
}

void SliderConversor::WorldReaction() {
    SceneSelector* s = SceneSelector::Instance();
    if (!s) return;
    // Depends on the stored player, not on m_CurrentID, which stands for the campaign here.
    s->m_EnemyID = OtherCharacter(s->m_PlayerID);
    s->m_CampaignID = m_CurrentID;
    if (CampaignManager* map = CampaignManager::Instance()) map->EnablePlayButton(m_CurrentID);
}
