#include "game/scenes/FlowScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/InitializerScene.h"
#include "game/foundation/LanguageManager.h"
#include "game/flow/InterloadingScene.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/SceneParts.h"

namespace scenes {
namespace {

const engine::Color kNight{0.08f, 0.05f, 0.14f, 1};

// Fades the placeholder in, as the real scenes do when they start.
class PlaceholderScene : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override {
        if (m_Dimmer) m_Dimmer->SceneLoaded();
    }
    LoadingDimmer* m_Dimmer = nullptr;
};

engine::ui::Text* AddLabel(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                           float y, engine::Color color) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    auto* rt = static_cast<engine::ui::RectTransform*>(go->transform());
    rt->SetAnchors({0, 0.5f}, {1, 0.5f});
    rt->SetSizeDelta({-24, static_cast<float>(size) * 2.5f});
    rt->SetAnchoredPosition({0, y});
    auto* label = go->AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

}  // namespace

void BuildInitializerScene(const engine::Scene&) {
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

void BuildPlaceholderScene(const engine::Scene& scene) {
    AddMainCamera(kNight);
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    engine::GameObject* bg = engine::ui::CreateUIObject("Background", canvas->transform());
    static_cast<engine::ui::RectTransform*>(bg->transform())->Stretch();
    auto* image = bg->AddComponent<engine::ui::Image>();
    image->color = engine::Color(0.16f, 0.09f, 0.30f, 1);
    image->raycastTarget = false;
    AddLabel(canvas->transform(), "SceneName", scene.name, 30, 30, engine::Color(1, 0.85f, 0.2f, 1));
    AddLabel(canvas->transform(), "Note", "placeholder scene", 14, -10, engine::Color(0.85f, 0.85f, 0.95f, 1));

    auto* placeholder = engine::GameObject::Create("Placeholder")->AddComponent<PlaceholderScene>();
    placeholder->m_Dimmer = AddLoadingDimmer();
}

}  // namespace scenes
