/*
 * Builds the placeholder scene first, then adds a separate canvas holding a single log-in button,
 * and wires that button to the log-in pop-up, which is given the same canvas transform to work
 * with.
 */
#include "game/scenes/TitleLogIn.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountUi.h"
#include "game/accounts/LogInPopup.h"
#include "game/scenes/FlowScenes.h"
#include "game/store/StoreUi.h"

namespace scenes {

void BuildTitlePlaceholderWithLogIn(const engine::Scene& scene) {
    BuildPlaceholderScene(scene);
    engine::GameObject* canvas = engine::ui::CreateCanvas("TitleLogIn", 10);
    engine::ui::Button* button = accountui::TextButton("LogInButton", canvas->transform(), {0, -200}, {170, 44},
                                                     "login_facebook", accountui::Tr("LogIn", "LOG IN"), 15);
    Zanel::Auth::LogInPopup::Wire(button, canvas->transform());
}

}  // namespace scenes
