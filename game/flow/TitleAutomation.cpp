#include "game/flow/TitleAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/flow/ChooseYourCharacter.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/TitleScreen.h"
#include "game/foundation/LanguageManager.h"
#include "game/hud/HudAutomation.h"
#include "game/ui/PickerSliderBase.h"

namespace {

TitleAutomation* g_Driver = nullptr;

const char* StateName(PickerSliderBase::SliderState s) {
    switch (s) {
        case PickerSliderBase::SliderState::Held: return "held";
        case PickerSliderBase::SliderState::Gliding: return "gliding";
        case PickerSliderBase::SliderState::Resting: break;
    }
    return "resting";
}

nlohmann::json SliderState(const PickerSliderBase* slider) {
    if (!slider) return nullptr;
    nlohmann::json rect = nullptr;
    const auto* strip = slider->m_Slider ? dynamic_cast<const engine::ui::RectTransform*>(slider->m_Slider->transform())
                                         : nullptr;
    if (strip) {
        // Driver screen pixels read like a screenshot: origin top-left, y down.
        const engine::ui::Rect r = strip->ScreenRect();
        rect = {r.x, static_cast<float>(engine::Screen::height()) - (r.y + r.height), r.width, r.height};
    }
    return {{"p", slider->Position()},
            {"currentID", slider->m_CurrentID},
            {"state", StateName(slider->State())},
            {"rect", rect}};
}

nlohmann::json TitleState() {
    const TitleScreen* title = TitleScreen::Instance();
    if (!title || !g_Driver) return nullptr;
    const SceneSelector* s = SceneSelector::Instance();
    const ChooseYourCharacter* panel = g_Driver->m_Panel;
    nlohmann::json paths = nlohmann::json::object();
    for (const char* role : TitleAutomation::kRoles) {
        nlohmann::json path = nullptr;
        for (const auto& [r, button] : g_Driver->m_Buttons)
            if (r == role && HudAutomation::Pressable(button)) {
                path = HudAutomation::PathOf(button);
                break;
            }
        paths[role] = path;
    }
    const int language = LanguageManager::IsAlive() ? static_cast<int>(LanguageManager::Instance()->SelectedLang) : 0;
    return {{"hasChosen", panel && panel->m_HasChosen},
            {"chosenLuchador", panel ? panel->m_ChosenLuchador : 0},
            {"playerID", s ? s->m_PlayerID : 0},
            {"enemyID", s ? s->m_EnemyID : 1},
            {"inputAllowed", title->m_InputAllowed},
            {"audioState", title->m_AudioState},
            {"language", language},
            {"loginInteractable", title->m_Btn_LogIn && title->m_Btn_LogIn->IsInteractable()},
            {"slider", SliderState(g_Driver->m_Slider)},
            {"paths", paths}};
}

}  // namespace

void TitleAutomation::Awake() {
    if (g_Driver) return;
    g_Driver = this;
    m_Registered = true;
    engine::Automation::AddStateSection("title", TitleState);
}

void TitleAutomation::OnDestroy() {
    if (!m_Registered) return;
    engine::Automation::RemoveStateSection("title");
    g_Driver = nullptr;
    m_Registered = false;
}

void TitleAutomation::AddButton(const std::string& role, engine::ui::Button* button) {
    m_Buttons.emplace_back(role, button);
}
