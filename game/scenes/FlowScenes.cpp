#include "game/scenes/FlowScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/accounts/AccountUi.h"
#include "game/flow/InitializerScene.h"
#include "game/foundation/LanguageManager.h"
#include "game/flow/InterloadingScene.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/TitleScene.h"

namespace scenes {
namespace {

const engine::Color kNight{0.08f, 0.05f, 0.14f, 1};

}  // namespace

void BuildInitializerScene(const engine::Scene&) {
    // The pages of the scenes a start leads to decode on the workers while
    // this one starts the managers, the language and the sound: the sign-in
    // screen's, and the title's, which a returning player reaches next.
    const std::string next = InitializerScene::s_NextScene.empty() ? SceneNames::kLoginScreen : InitializerScene::s_NextScene;
    if (next == SceneNames::kLoginScreen) accountui::PrefetchPages();
    if (next == SceneNames::kLoginScreen || next == SceneNames::kTitleScreen) PrefetchTitlePages();
    AddMainCamera(kNight);
    engine::GameObject* selector = engine::GameObject::Create("SceneSelector");
    selector->AddComponent<SceneSelector>();
    engine::DontDestroyOnLoad(selector);
    // The persistent managers every later scene reaches; each makes itself
    // persistent when first asked for.
    LanguageManager::Instance();
    engine::GameObject::Create("Initializer")->AddComponent<InitializerScene>();
}

void BuildInterloadingScene(const engine::Scene&) {
    AddMainCamera(kNight);
    engine::GameObject::Create("Interloading")->AddComponent<InterloadingScene>();
}

}  // namespace scenes
