#include "game/flow/InitializerScene.h"

#include "game/audio/AudioManager.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"

void InitializerScene::Start() {
    AudioManager::Instance()->Initialization();
    if (SceneSelector* selector = SceneSelector::Instance())
        selector->GoToInterload(s_NextScene.empty() ? SceneNames::kLoginScreen : s_NextScene);
}
