/*
 * Follows the game from its first scene onwards and checks the order in which scenes load, with
 * Interloading between a scene and the next. A listener on sceneLoaded records each name; start-up
 * builds the persistent SceneSelector, whose GoToInterload() then carries later changes. The last
 * test runs the selector alone, without any scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "game/flow/InitializerScene.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/SceneRegistry.h"

namespace {

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::RegisterAllScenes();
        // The override is static and outlives a test, so one set earlier would divert the next
        // start-up.
        InitializerScene::s_NextScene.clear();
        m_Handle = engine::SceneManager::sceneLoaded().Add([this](const engine::Scene& s) { visited.push_back(s.name); });
    }
    // The listener captures this, so it must be gone before the fixture is destroyed.
    void TearDown() override { engine::SceneManager::sceneLoaded().Remove(m_Handle); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60);
    }

    engine::Runtime runtime;
    std::vector<std::string> visited;
    engine::EventHandle m_Handle = 0;
};

TEST_F(SceneFlowTest, StartUpGoesThroughInterloadingToTheLogInScene) {
    engine::SceneManager::LoadScene(SceneNames::kInitializer);
    // Applies the first load directly; the frames after it let the scenes hand over to one
    // another.
    runtime.ApplyPendingSceneLoad();
    Frames(8);
    // The log-in scene stays: it asks the player (tests/accounts follow it on).
    EXPECT_EQ(visited, (std::vector<std::string>{"Initializer", "Interloading", "LoginScreen"}));
    ASSERT_NE(SceneSelector::Instance(), nullptr);
    // The selector lives in the first scene and survives every load.
    EXPECT_TRUE(SceneSelector::Instance()->gameObject()->IsPersistent());
    EXPECT_EQ(SceneSelector::Instance()->m_SceneToLoad, "LoginScreen");
}

TEST_F(SceneFlowTest, EveryChangeOfScenePassesThroughInterloading) {
    engine::SceneManager::LoadScene(SceneNames::kInitializer);
    runtime.ApplyPendingSceneLoad();
    Frames(5);
    // Drops the names recorded during start-up, leaving just the change under test.
    visited.clear();
    SceneSelector::Instance()->GoToInterload(SceneNames::kGameplay);
    Frames(3);
    EXPECT_EQ(visited, (std::vector<std::string>{"Interloading", "Gameplay"}));
    EXPECT_TRUE(SceneSelector::Instance()->IsOnGameplayScene());
}

TEST_F(SceneFlowTest, AStartSceneOverrideStillBuildsThePersistentManagers) {
    // Must be set before the first scene loads. The start then ends at the title screen instead of
    // the log-in scene, with the selector still created.
    InitializerScene::s_NextScene = SceneNames::kTitleScreen;
    engine::SceneManager::LoadScene(SceneNames::kInitializer);
    runtime.ApplyPendingSceneLoad();
    Frames(5);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "TitleScreen");
    EXPECT_NE(SceneSelector::Instance(), nullptr);
}

TEST(SceneSelectorTest, WorldsAdvanceInACircle) {
    engine::Runtime runtime;
    auto* go = engine::GameObject::Create("Selector");
    auto* s = go->AddComponent<SceneSelector>();
    EXPECT_FALSE(s->PowerUpsAds);
    EXPECT_EQ(s->m_Puntos, 0);
    // World 4 is followed by 0, and the sixth step shows that counting goes on normally after the
    // wrap.
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int next : expected) {
        s->AdvanceToNextCampaign();
        EXPECT_EQ(s->m_CampaignID, next);
    }
    s->PowerUpsActivated();
    EXPECT_TRUE(s->PowerUpsAds);
}

}  // namespace
