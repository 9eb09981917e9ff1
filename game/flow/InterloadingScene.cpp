#include "game/flow/InterloadingScene.h"

#include "engine/core/Log.h"
#include "game/flow/SceneSelector.h"

void InterloadingScene::Start() {
    if (SceneSelector* selector = SceneSelector::Instance()) selector->GoToScene();
    else engine::Log::Error("InterloadingScene: no SceneSelector; the first scene must run before this one");
}
