#include "game/flow/TitleAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/flow/ChooseYourCharacter.h"
#include "game/flow/MenuAutomation.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/TitleScreen.h"
#include "game/foundation/LanguageManager.h"

namespace {

TitleAutomation* g_Driver = nullptr;

nlohmann::json TitleState() {
    const TitleScreen* title = TitleScreen::Instance();
    if (!title || !g_Driver) return nullptr;
    const SceneSelector* s = SceneSelector::Instance();
    const ChooseYourCharacter* panel = g_Driver->m_Panel;
    const int language = LanguageManager::IsAlive() ? static_cast<int>(LanguageManager::Instance()->SelectedLang) : 0;
    return {{"hasChosen", panel && panel->m_HasChosen},
            {"chosenLuchador", panel ? panel->m_ChosenLuchador : 0},
            {"playerID", s ? s->m_PlayerID : 0},
            {"enemyID", s ? s->m_EnemyID : 1},
            {"inputAllowed", title->m_InputAllowed},
            {"audioState", title->m_AudioState},
            {"language", language},
            {"loginInteractable", title->m_Btn_LogIn && title->m_Btn_LogIn->IsInteractable()},
            {"slider", menuautomation::Slider(g_Driver->m_Slider)},
            {"paths", menuautomation::Paths(TitleAutomation::kRoles, g_Driver->m_Buttons)}};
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
