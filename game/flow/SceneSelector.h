#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/foundation/SceneFlow.h"

// Remembers the scene to load after "Interloading" and carries the player's
// selection (character, enemy, world) across scenes. Lives in the first scene
// and persists.
class SceneSelector : public engine::Component, public SceneFlow {
public:
    static SceneSelector* Instance() { return _instance; }

    SceneSelector();
    ~SceneSelector() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    void GoToInterload(const std::string& sceneAfterInter) override;
    void GoToScene();
    bool IsOnGameplayScene() const override;
    void AdvanceToNextCampaign();
    void PowerUpsActivated();

    static inline SceneSelector* _instance = nullptr;
    std::int32_t m_PlayerID = 0;
    std::int32_t m_EnemyID = 1;
    std::int32_t m_CampaignID = 0;
    std::vector<std::int32_t> m_CampaignLengths{10, 10, 10, 10, 10};
    std::string m_SceneToLoad;
    std::int32_t m_Puntos = 0;
    bool PowerUpsAds = false;
};
