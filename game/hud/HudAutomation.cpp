#include "game/hud/HudAutomation.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/board/BoardAutomation.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"
#include "game/fight/HUDCombosManager.h"
#include "game/flow/HudManager.h"
#include "game/hud/RivalColourCue.h"
#include "game/ui/FadeAwayText.h"
#include "game/flow/MenuAutomation.h"
#include "game/hud/ConsumablePowerupButton.h"
#include "game/hud/ConsumablePowerupManager.h"
#include "game/presentation/GameOverCamerasManager.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// The rival's counter: its tint (never dimmed), and the pulse its first chain starts.
nlohmann::json RivalCue() {
    const auto cues = engine::FindObjectsOfType<RivalColourCue>();
    if (cues.empty()) return nullptr;
    const HUDCombosManager* combos = HUDCombosManager::Instance();
    const engine::ui::Image* icon = combos && combos->m_EnemyIndex >= 0 &&
                                            static_cast<size_t>(combos->m_EnemyIndex) < combos->m_ComboBG.size()
                                        ? combos->m_ComboBG[static_cast<size_t>(combos->m_EnemyIndex)]
                                        : nullptr;
    const engine::Color c = icon ? icon->color : engine::Color::white();
    return {{"tint", {c.r, c.g, c.b, c.a}}, {"shown", cues.front()->HasShown()}, {"pulsing", cues.front()->IsPulsing()}};
}

// The reward line while it is on screen ("" once faded or before any video).
std::string RewardShown(const HudManager* hud) {
    const FadeAwayText* toast = hud->m_RewardToast;
    if (!toast || !toast->m_Text || toast->m_Color.a <= 0) return "";
    return toast->m_Text->text;
}

HudAutomation* g_Driver = nullptr;

bool CanvasOn(const engine::ui::Canvas* c) { return c && c->enabled(); }

nlohmann::json HudState() {
    if (!HudManager::IsAlive() || !g_Driver) return nullptr;
    const HudManager* hud = HudManager::Instance();
    nlohmann::json overlays = nlohmann::json::array();
    const bool tutorial = CanvasOn(hud->m_TutoCanvas);
    if (hud->IsPaused() && !hud->IsStoreOpen()) overlays.push_back(HudManager::kOverlayPause);
    if (hud->IsStoreOpen()) overlays.push_back(HudManager::kOverlayStore);
    if (hud->IsGiveUpAsked()) overlays.push_back(HudManager::kOverlayGiveUp);
    if (tutorial) overlays.push_back(HudManager::kOverlayTutorial);
    if (hud->m_CharactersFightCams && hud->m_CharactersFightCams->IsShown()) overlays.push_back(HudManager::kOverlayVersus);
    if (hud->m_GameOverCams && hud->m_GameOverCams->IsShown())
        overlays.push_back(hud->m_Won ? HudManager::kOverlayVictory : HudManager::kOverlayGameOver);
    if (hud->m_PopupGameOverCams && hud->m_PopupGameOverCams->IsShown()) overlays.push_back(HudManager::kOverlayPopup);
    if (hud->VideoAds_Holder && hud->VideoAds_Holder->activeInHierarchy()) overlays.push_back(HudManager::kOverlayNoVideo);
    if (hud->Leaderboard && hud->Leaderboard->activeInHierarchy()) overlays.push_back(HudManager::kOverlayLeaderboard);

    const nlohmann::json paths = menuautomation::Paths(HudAutomation::kRoles, g_Driver->m_Buttons);

    nlohmann::json stock = nlohmann::json::array();
    bool dragging = false;
    if (const ConsumablePowerupManager* m = ConsumablePowerupManager::Instance()) {
        dragging = m->m_IsDragging;
        for (const ConsumablePowerupButton* b : m->m_ButtonsForConsumables)
            stock.push_back({{"stock", b ? b->m_Stock : 0},
                             {"unlocked", b && b->m_IsUnlocked},
                             {"path", b ? nlohmann::json(HudAutomation::PathOf(b)) : nlohmann::json(nullptr)}});
    }

    nlohmann::json j{{"paused", hud->IsPaused()},
                     {"gameOver", hud->IsGameOver()},
                     {"overlay", overlays},
                     {"roundText", hud->m_Rounds ? hud->m_Rounds->text : ""},
                     {"moneyText", !hud->m_MoneyCounters.empty() && hud->m_MoneyCounters[0]
                                       ? hud->m_MoneyCounters[0]->text
                                       : ""},
                     {"scoreText", hud->m_ScoreText ? hud->m_ScoreText->text : ""},
                     {"tutorialPhase", tutorial ? hud->m_TutoPhase : -1},
                     {"tipsProgress", hud->TipsProgress},
                     {"nextFightRunning", hud->IsPreparingNextFight()},
                     {"inputAllowed", hud->m_InputAllowed},
                     {"audioState", hud->m_AudioState},
                     {"consumables", stock},
                     {"reward", RewardShown(hud)},
                     {"rivalCue", RivalCue()},
                     {"consumableDragging", dragging || g_Driver->DropPlaying()},
                     {"paths", paths}};
    if (hud->IsGameOver()) {
        j["win"] = hud->m_Won;
        j["beltWon"] = hud->m_BeltWon;
    }
    return j;
}

nlohmann::json DropConsumable(const nlohmann::json& req) {
    if (!g_Driver || !ConsumablePowerupManager::Instance()) return {{"ok", false}, {"error", "no match HUD in this scene"}};
    const auto type = req.find("type");
    const int count = static_cast<int>(ConsumablePowerupManager::Instance()->m_ButtonsForConsumables.size());
    if (type == req.end() || !type->is_number_integer() || type->get<int>() < 0 || type->get<int>() >= count)
        return {{"ok", false}, {"error", "drop_consumable needs \"type\": 0.." + std::to_string(count - 1)}};
    const auto cell = req.find("cell");
    if (cell == req.end() || !cell->is_array() || cell->size() != 2 || !(*cell)[0].is_number() || !(*cell)[1].is_number())
        return {{"ok", false}, {"error", "drop_consumable needs \"cell\": [x,y]"}};
    float seconds = 0.3f;
    if (auto s = req.find("seconds"); s != req.end()) {
        if (!s->is_number() || s->get<double>() < 0 || s->get<double>() > 10)
            return {{"ok", false}, {"error", "\"seconds\" must be a number from 0 to 10"}};
        seconds = s->get<float>();
    }
    if (!g_Driver->QueueDrop(type->get<int>(), {(*cell)[0].get<float>(), (*cell)[1].get<float>()}, seconds))
        return {{"ok", false}, {"error", "a drop is already playing"}};
    return {{"ok", true}};
}

}  // namespace

void HudAutomation::Awake() {
    if (g_Driver) return;
    g_Driver = this;
    m_Registered = true;
    engine::Automation::AddStateSection("hud", HudState);
    engine::Automation::AddCommand("drop_consumable", DropConsumable);
}

void HudAutomation::OnDestroy() {
    if (!m_Registered) return;
    engine::Automation::RemoveStateSection("hud");
    engine::Automation::RemoveCommand("drop_consumable");
    g_Driver = nullptr;
    m_Registered = false;
}

void HudAutomation::AddButton(const std::string& role, engine::ui::Button* button) {
    if (button) m_Buttons.emplace_back(role, button);
}

std::string HudAutomation::PathOf(const engine::Component* c) {
    std::string path;
    for (const engine::Transform* t = c ? c->transform() : nullptr; t; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

bool HudAutomation::Pressable(const engine::ui::Button* b) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->enabled() || !b->IsInteractable()) return false;
    const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(b->transform());
    engine::ui::UISystem* ui = engine::ui::UISystem::Current();
    if (!rt || !ui) return false;
    const engine::ui::RaycastResult hit = ui->RaycastTop(rt->ScreenRect().center());
    for (const engine::Transform* t = hit.gameObject ? hit.gameObject->transform() : nullptr; t; t = t->parent())
        if (t == b->transform()) return hit.interactable;
    return false;
}

bool HudAutomation::QueueDrop(int type, Vector2 cell, float seconds) {
    if (m_Phase != Phase::Idle) return false;
    const ConsumablePowerupManager* m = ConsumablePowerupManager::Instance();
    if (!m || type < 0 || type >= static_cast<int>(m->m_ButtonsForConsumables.size())) return false;
    const ConsumablePowerupButton* b = m->m_ButtonsForConsumables[static_cast<size_t>(type)];
    const auto* rt = b ? dynamic_cast<const engine::ui::RectTransform*>(b->transform()) : nullptr;
    if (!rt) return false;
    m_From = rt->ScreenRect().center();
    m_Cell = cell;
    m_Seconds = seconds;
    m_Elapsed = 0;
    engine::Input::QueuePointer(true, m_From);
    m_Phase = Phase::Pressed;
    return true;
}

// After the frame's Update, so what it queues is seen by the next frame.
void HudAutomation::LateUpdate() {
    switch (m_Phase) {
        case Phase::Idle: return;
        case Phase::Pressed: m_Phase = Phase::Moving; return;
        case Phase::Moving: {
            m_Elapsed += engine::Time::unscaledDeltaTime();
            const float t = m_Seconds > 0 ? std::min(1.0f, m_Elapsed / m_Seconds) : 1.0f;
            engine::Input::QueuePointerMove(Vector2::Lerp(m_From, BoardAutomation::CellToScreen(m_Cell), t));
            if (t >= 1.0f) m_Phase = Phase::Release;
            return;
        }
        case Phase::Release:
            engine::Input::QueuePointer(false, BoardAutomation::CellToScreen(m_Cell));
            m_Phase = Phase::Idle;
            return;
    }
}
