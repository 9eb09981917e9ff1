#include "game/flow/CampaignAutomation.h"

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/CampaignElement.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/CampaignPowerup.h"
#include "game/flow/MenuAutomation.h"
#include "game/flow/SceneSelector.h"
#include "game/ui/SliderConversorEdit.h"

namespace {

CampaignAutomation* g_Driver = nullptr;

nlohmann::json CampaignState() {
    const CampaignManager* map = CampaignManager::Instance();
    if (!map || !g_Driver) return nullptr;
    const SceneSelector* selector = SceneSelector::Instance();

    nlohmann::json markers = nlohmann::json::array();
    for (size_t i = 0; i < map->m_LevelMarkers.size(); ++i)
        if (map->m_LevelMarkers[i] && map->m_LevelMarkers[i]->gameObject()->activeSelf())
            markers.push_back(static_cast<int>(i));
    nlohmann::json cards = nlohmann::json::array();
    for (const CampaignElement* c : map->m_CampaignElements)
        cards.push_back({{"sprite", c ? c->pictureName() : ""},
                         {"mark", c && c->m_Campaign ? c->m_Campaign->text : ""}});
    nlohmann::json belts = nlohmann::json::array();
    for (const engine::ui::Image* slot : map->m_PlayerBelts)
        belts.push_back({{"sprite", slot && slot->sprite ? slot->sprite->name : ""},
                         {"alpha", slot ? slot->color.a : 0.0f}});
    nlohmann::json background = nlohmann::json::array();
    if (map->m_BackgroundMaterial) {
        const engine::Color c = map->m_BackgroundMaterial->GetColor("_Color");
        background = {c.r, c.g, c.b, c.a};
    }
    nlohmann::json powerup = nullptr;
    if (const CampaignPowerup* p = map->m_Powerup)
        powerup = {{"unlocked", p->m_IsUnlocked}, {"id", p->m_PowerupID}, {"sprite", p->spriteName()}};

    return {{"belts", map->m_Belts},
            {"selectedWorld", selector ? selector->m_CampaignID : 0},
            {"roundsCount", map->m_Rounds_count},
            {"markers", markers},
            {"playEnabled", map->PlayEnabled()},
            {"playPulsing", map->PlayPulsing()},
            {"powerup", powerup},
            {"maxRounds", map->m_MaxRounds ? map->m_MaxRounds->text : ""},
            {"cards", cards},
            {"beltSlots", belts},
            {"background", background},
            {"slider", menuautomation::Slider(map->m_Slider)},
            {"paths", menuautomation::Paths(CampaignAutomation::kRoles, g_Driver->m_Buttons, map->m_InputAllowed)}};
}

}  // namespace

void CampaignAutomation::Awake() {
    if (g_Driver) return;
    g_Driver = this;
    m_Registered = true;
    engine::Automation::AddStateSection("campaign", CampaignState);
}

void CampaignAutomation::OnDestroy() {
    if (!m_Registered) return;
    engine::Automation::RemoveStateSection("campaign");
    g_Driver = nullptr;
    m_Registered = false;
}

void CampaignAutomation::AddButton(const std::string& role, engine::ui::Button* button) {
    if (button) m_Buttons.emplace_back(role, button);
}
