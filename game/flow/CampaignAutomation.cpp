#include "game/flow/CampaignAutomation.h"

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/CampaignElement.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/CampaignPowerup.h"
#include "game/flow/SceneSelector.h"
#include "game/hud/HudAutomation.h"
#include "game/ui/SliderConversorEdit.h"

namespace {

CampaignAutomation* g_Driver = nullptr;

const char* StateName(SliderConversorEdit::State s) {
    switch (s) {
        case SliderConversorEdit::State::Held: return "held";
        case SliderConversorEdit::State::Gliding: return "gliding";
        case SliderConversorEdit::State::Resting: break;
    }
    return "resting";
}

nlohmann::json SliderState(const SliderConversorEdit* slider, const engine::ui::RectTransform* strip) {
    nlohmann::json rect = nullptr;
    if (strip) {
        // Driver screen pixels read like a screenshot: origin top-left.
        const engine::ui::Rect r = strip->ScreenRect();
        rect = {r.x, static_cast<float>(engine::Screen::height()) - r.y - r.height, r.width, r.height};
    }
    if (!slider) return {{"p", 0}, {"currentID", 0}, {"state", "resting"}, {"rect", rect}};
    return {{"p", slider->Position()},
            {"currentID", slider->m_CurrentID},
            {"state", StateName(slider->state())},
            {"rect", rect}};
}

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

    nlohmann::json paths = nlohmann::json::object();
    for (const char* role : CampaignAutomation::kRoles) {
        nlohmann::json path = nullptr;
        for (const auto& [r, button] : g_Driver->m_Buttons)
            if (r == role && map->m_InputAllowed && HudAutomation::Pressable(button)) {
                path = HudAutomation::PathOf(button);
                break;
            }
        paths[role] = path;
    }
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
            {"slider", SliderState(map->m_Slider, g_Driver->m_Strip)},
            {"paths", paths}};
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
