#include "game/flow/SceneSelector.h"

#include "engine/core/SceneManager.h"
#include "game/flow/SceneNames.h"

SceneSelector::SceneSelector() {
    _instance = this;
    SetCurrent(this);
}

SceneSelector::~SceneSelector() {
    if (_instance == this) _instance = nullptr;
    ClearCurrent(this);
}

void SceneSelector::OnDestroy() {
    if (_instance == this) _instance = nullptr;
    ClearCurrent(this);
}

void SceneSelector::GoToInterload(const std::string& sceneAfterInter) {
    m_SceneToLoad = sceneAfterInter;
    engine::SceneManager::LoadScene(SceneNames::kInterloading);
}

void SceneSelector::GoToScene() { engine::SceneManager::LoadScene(m_SceneToLoad); }

bool SceneSelector::IsOnGameplayScene() const {
    return engine::SceneManager::GetActiveScene().name == SceneNames::kGameplay;
}

void SceneSelector::AdvanceToNextCampaign() { m_CampaignID = m_CampaignID == 4 ? 0 : m_CampaignID + 1; }

void SceneSelector::PowerUpsActivated() { PowerUpsAds = true; }
