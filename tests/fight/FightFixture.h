#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/fight/HealthBar.h"
#include "game/fight/ImageFillAnim.h"
#include "game/flow/HudManager.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/LuchadoresAnimation.h"
#include "game/scenes/GameplayBuild.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/MatchSceneFixture.h"

namespace fighttest {

// The fight's share of the match scene on a bare scene: the art tables and
// effects from the build's assets, an effect pool with nine anchors, a scene
// selector, then BuildFightObjects and the start-up calls the match makes
// (HUD, counters twice, fight). No board: the fight runs without one.
class FightFixture : public testsupport::MatchSceneFixture {
protected:
    FightFixture() : MatchSceneFixture(11) {}

    // Builds the fight for `world` (character 0 against 1) and starts the match.
    void Build(int world = 0) {
        selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
        selector->m_CampaignID = world;
        selector->m_PlayerID = 0;
        selector->m_EnemyID = 1;

        scenes::GameplayBuild build;
        build.root = engine::GameObject::Create("Gameplay");
        build.worldRoot = engine::GameObject::Create("World", build.root);
        build.fxRoot = engine::GameObject::Create("Fx", build.root);
        gr = build.root->AddComponent<GlobalResources>();
        gr->LoadSceneData(build.fxRoot->transform());
        fx = build.fxRoot->AddComponent<Fx_Manager>();
        for (int i = 0; i < 9; ++i) {
            engine::ParticleSettings none;
            none.playOnAwake = false;
            none.maxParticles = 1;
            auto* a = engine::GameObject::Create("FxAnchor_" + std::to_string(i), build.fxRoot)
                          ->AddComponent<engine::ParticleSystem>(none);
            fx->particle_index.push_back(a);
        }
        scenes::BuildFightObjects(build);
        fight = FightManager::Instance();
        combos = HUDCombosManager::Instance();
        hud = HudManager::Instance();
        analytics = Zanel::Analytics::AnalyticsSystem::Instance();
        events = std::make_shared<services::analytics::RecordingAnalytics>();
        if (analytics) analytics->SetService(events);

        gr->Initialize();
        hud->Initialize();
        combos->Initialize();
        combos->Initialize();
        fight->Initialize(4);
        Frames(1);
    }

    // Frames until the open exchange is over (at most `limit` seconds).
    bool UntilResolved(float limit = 6) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (fight->m_FightResolved) return true;
            Frames(1);
        }
        return fight->m_FightResolved;
    }

    // The challenge colour and a colour that is neither it nor the enemy's.
    int ChallengeColour() const { return combos->m_ComboIDs[static_cast<size_t>(combos->PlayComboNumber)]; }
    int OtherColour() const {
        for (int c = 0; c < 4; ++c)
            if (c != ChallengeColour() && c != fight->m_EnemyNumberCombo) return c;
        return -1;
    }
    void Chain(int colour, int n) {
        for (int i = 0; i < n; ++i) fight->AddElementToChain(colour);
    }

    GlobalResources* gr = nullptr;
    Fx_Manager* fx = nullptr;
    FightManager* fight = nullptr;
    HUDCombosManager* combos = nullptr;
    Zanel::Analytics::AnalyticsSystem* analytics = nullptr;
    std::shared_ptr<services::analytics::RecordingAnalytics> events;
};

// Copies of `effect` under an anchor (Fx_Manager names a copy after its effect).
inline int CopiesAt(engine::ParticleSystem* anchor, const std::string& effect) {
    int n = 0;
    for (engine::Transform* c : anchor->transform()->children())
        if (c->gameObject()->name().find(effect) != std::string::npos && !c->gameObject()->IsDestroyed()) ++n;
    return n;
}

}  // namespace fighttest
