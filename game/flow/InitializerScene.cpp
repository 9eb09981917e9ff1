#include "game/flow/InitializerScene.h"

#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"

void InitializerScene::Start() {
    // AUDIO_INIT
    if (SceneSelector* selector = SceneSelector::Instance())
        selector->GoToInterload(s_NextScene.empty() ? SceneNames::kLoginScreen : s_NextScene);
}
