#include "game/flow/LoadingDimmer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"

LoadingDimmer::LoadingDimmer() { _instance = this; }

LoadingDimmer::~LoadingDimmer() {
    if (_instance == this) _instance = nullptr;
}

void LoadingDimmer::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void LoadingDimmer::SetLayerEnabled(bool enabled) {
    if (m_LoaderCanvas) m_LoaderCanvas->SetEnabled(enabled);
    if (m_LoaderRaycaster) m_LoaderRaycaster->SetEnabled(enabled);
}

void LoadingDimmer::SetAlpha(float alpha) {
    // A zero fade time makes the multiplier infinite; the panel's alpha stays
    // a real opacity whatever the editor values.
    if (m_LoaderDimmer) m_LoaderDimmer->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float LoadingDimmer::DimmerAlpha() const { return m_LoaderDimmer ? m_LoaderDimmer->alpha : 0; }

bool LoadingDimmer::BlocksInput() const {
    return m_LoaderCanvas && m_LoaderCanvas->enabled() && m_LoaderRaycaster && m_LoaderRaycaster->enabled();
}

void LoadingDimmer::SceneLoaded() {
    m_ETA = 0;
    m_TotalTime = m_TimeNotFading + m_TimeFading;
    m_AlphaMultiplier = 1.0f / m_TimeFading;
    SetLayerEnabled(true);
    SetAlpha(1);
    m_FadingOut = false;
    m_Calculating = true;
    m_FadingIn = true;
}

void LoadingDimmer::FixedUpdate() {
    if (!m_Calculating) return;
    float dt = engine::Time::deltaTime();
    if (m_FadingIn) FadeInStep(dt);
    if (m_FadingOut) FadeOutStep(dt);
}

void LoadingDimmer::FadeInStep(float dt) {
    m_ETA += dt;
    if (m_ETA < m_TimeNotFading) return;
    SetAlpha(DimmerAlpha() - dt * m_AlphaMultiplier);
    if (m_ETA >= m_TotalTime) {
        SetAlpha(0);
        m_Calculating = false;
        m_FadingIn = false;
        SetLayerEnabled(false);
    }
}

void LoadingDimmer::FadeOutStep(float dt) {
    m_ETA += dt;
    SetAlpha(DimmerAlpha() + dt * m_AlphaMultiplier);
    if (m_ETA >= m_TimeFading) {
        SetAlpha(1);
        m_Calculating = false;
        m_FadingOut = false;
        if (SceneSelector* selector = SceneSelector::Instance()) selector->GoToInterload(SceneToGo());
    }
}

void LoadingDimmer::FadeOutTo(NextSceneCases destination) {
    m_Calculating = true;
    m_FadingOut = true;
    m_ETA = 0;
    SetAlpha(0);
    SetLayerEnabled(true);
    m_Case = destination;
}

void LoadingDimmer::GoToMenu() { FadeOutTo(NextSceneCases::MENU); }
void LoadingDimmer::GoToCampaign() { FadeOutTo(NextSceneCases::CAMPAIGN); }
void LoadingDimmer::GoToMatch3() { FadeOutTo(NextSceneCases::MATCH3); }

void LoadingDimmer::Forward() {
    if (SceneSelector* selector = SceneSelector::Instance()) selector->AdvanceToNextCampaign();
    FadeOutTo(NextSceneCases::MATCH3);
}

void LoadingDimmer::GoToStore() { ENGINE_LOG_DEBUG("Hello"); }

std::string LoadingDimmer::SceneToGo() const {
    switch (m_Case) {
        case NextSceneCases::MENU: return SceneNames::kTitleScreen;
        case NextSceneCases::CAMPAIGN: return SceneNames::kCampaignScreen;
        case NextSceneCases::MATCH3: return SceneNames::kGameplay;
        case NextSceneCases::STORE: return SceneNames::kCampaignScreen;
    }
    engine::Log::Warning("No case selected, returning to title screen...");
    return SceneNames::kTitleScreen;
}
