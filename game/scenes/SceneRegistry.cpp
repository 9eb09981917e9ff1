#include "game/scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "game/flow/SceneNames.h"
#include "game/scenes/CampaignScene.h"
#include "game/scenes/FlowScenes.h"
#include "game/scenes/GalleryScene.h"
#include "game/scenes/GameplayBuild.h"
#include "game/scenes/LoginScene.h"
#include "game/scenes/TitleScene.h"
#include "game/flow/FlowState.h"

namespace scenes {

void RegisterAllScenes() {
    using engine::SceneManager;
    flow::RegisterFlowState();
    SceneManager::RegisterScene(SceneNames::kInitializer, BuildInitializerScene);
    SceneManager::RegisterScene(SceneNames::kInterloading, BuildInterloadingScene);
    RegisterGalleryScene();
    SceneManager::RegisterScene(SceneNames::kGameplay, BuildGameplayScene);
    SceneManager::RegisterScene(SceneNames::kCampaignScreen, BuildCampaignScene);
    SceneManager::RegisterScene(SceneNames::kTitleScreen, BuildTitleScene);
    SceneManager::RegisterScene(SceneNames::kLoginScreen, BuildLoginScene);
}

}  // namespace scenes
