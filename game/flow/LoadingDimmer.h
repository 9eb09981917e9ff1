#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
}  // namespace engine::ui

// The per-scene full-screen fade: fades in when the scene starts and out
// before a change of scene, blocking input while the panel covers the scene.
class LoadingDimmer : public engine::Component {
public:
    enum class NextSceneCases : std::int32_t { MENU = 0, CAMPAIGN = 1, MATCH3 = 2, STORE = 3 };

    // The dimmer of the current scene, if it has one.
    static LoadingDimmer* Instance() { return _instance; }

    LoadingDimmer();
    ~LoadingDimmer() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void SceneLoaded();
    void GoToMenu();
    void GoToCampaign();
    void GoToMatch3();
    void Forward();
    void GoToStore();
    std::string SceneToGo() const;
    // Starts the fade-out towards any case, the raw value included.
    void FadeOutTo(NextSceneCases destination);

    float DimmerAlpha() const;
    bool BlocksInput() const;

    engine::ui::Canvas* m_LoaderCanvas = nullptr;
    engine::ui::GraphicRaycaster* m_LoaderRaycaster = nullptr;
    engine::ui::CanvasGroup* m_LoaderDimmer = nullptr;
    float m_TimeNotFading = 0.25f;
    float m_TimeFading = 0.45f;
    float m_ETA = 0;
    float m_TotalTime = 0;
    float m_AlphaMultiplier = 0;
    bool m_Calculating = false;
    bool m_FadingIn = false;
    bool m_FadingOut = false;
    NextSceneCases m_Case = NextSceneCases::MENU;

private:
    void SetLayerEnabled(bool enabled);
    void SetAlpha(float alpha);
    void FadeInStep(float dt);
    void FadeOutStep(float dt);

    static inline LoadingDimmer* _instance = nullptr;
};
