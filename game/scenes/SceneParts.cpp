#include "game/scenes/SceneParts.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/flow/LoadingDimmer.h"

namespace scenes {

namespace {
// Above every other layer of any scene.
constexpr int kDimmerSortingOrder = 1000;
}  // namespace

engine::Camera* AddMainCamera(engine::Color background, float orthographicSize) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->transform()->SetLocalPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    cam->orthographicSize = orthographicSize;
    return cam;
}

LoadingDimmer* AddLoadingDimmer() {
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("LoadingDimmer", kDimmerSortingOrder);
    engine::GameObject* panel = engine::ui::CreateUIObject("Dimmer", canvasGo->transform());
    static_cast<engine::ui::RectTransform*>(panel->transform())->Stretch();
    auto* image = panel->AddComponent<engine::ui::Image>();
    image->color = engine::Color(0.05f, 0.03f, 0.08f, 1);
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();

    auto* dimmer = canvasGo->AddComponent<LoadingDimmer>();
    dimmer->m_LoaderCanvas = canvasGo->GetComponent<engine::ui::Canvas>();
    dimmer->m_LoaderRaycaster = canvasGo->GetComponent<engine::ui::GraphicRaycaster>();
    dimmer->m_LoaderDimmer = group;
    // Opaque from the start: a frame drawn before the scene's start-up has run
    // (the load ends a frame, its start-up opens the next) shows the dark
    // panel, never the half-built screen. The start-up then fades it in.
    group->alpha = 1;
    return dimmer;
}

}  // namespace scenes
