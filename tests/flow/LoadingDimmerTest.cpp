#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/SceneRegistry.h"

namespace {

using Cases = LoadingDimmer::NextSceneCases;

class LoadingDimmerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::RegisterAllScenes();
        engine::Input::Reset();
        selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
        engine::DontDestroyOnLoad(selector->gameObject());
        dimmer = scenes::AddLoadingDimmer();
        dimmer->m_TimeNotFading = 0.2f;
        dimmer->m_TimeFading = 0.4f;
        runtime.Frame(0.001f);  // starts the components
    }
    // Whole fixed steps of 0.02 s, one per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            runtime.Frame(0.02f);
        }
    }
    engine::Runtime runtime;
    SceneSelector* selector = nullptr;
    LoadingDimmer* dimmer = nullptr;
};

TEST_F(LoadingDimmerTest, FadeInHoldsOpaqueThenClearsAndFreesInput) {
    dimmer->SceneLoaded();
    EXPECT_FLOAT_EQ(dimmer->DimmerAlpha(), 1);
    EXPECT_TRUE(dimmer->BlocksInput());
    Steps(9);  // 0.18 s: still inside the hold
    EXPECT_FLOAT_EQ(dimmer->DimmerAlpha(), 1);
    Steps(11);  // 0.40 s: half-way through the fade
    EXPECT_NEAR(dimmer->DimmerAlpha(), 0.5f, 0.06f);
    EXPECT_TRUE(dimmer->BlocksInput());
    Steps(11);  // hold + fade (0.6 s) is reached in the 30th or 31st step, as float sums fall
    EXPECT_FLOAT_EQ(dimmer->DimmerAlpha(), 0);
    EXPECT_FALSE(dimmer->BlocksInput());
    EXPECT_FALSE(dimmer->m_Calculating);
    EXPECT_FALSE(dimmer->m_FadingIn);
}

TEST_F(LoadingDimmerTest, WithNoHoldTheAlphaFallsInTheFirstStep) {
    dimmer->m_TimeNotFading = 0;
    dimmer->SceneLoaded();
    Steps(1);
    EXPECT_LT(dimmer->DimmerAlpha(), 1);
}

TEST_F(LoadingDimmerTest, ThePanelTakesEveryPressWhileItCoversTheScene) {
    dimmer->SceneLoaded();
    engine::Input::QueuePointer(true, {270, 480});
    Steps(1);
    EXPECT_TRUE(engine::Input::RawPointerDown());
    EXPECT_FALSE(engine::Input::GetMouseButtonDown());
    engine::Input::QueuePointer(false, {270, 480});
    Steps(40);
    ASSERT_FALSE(dimmer->BlocksInput());
    engine::Input::QueuePointer(true, {270, 480});
    Steps(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown());
    engine::Input::QueuePointer(false, {270, 480});
    Steps(1);

    dimmer->GoToCampaign();
    EXPECT_TRUE(dimmer->BlocksInput());  // at once, before the first step
    engine::Input::QueuePointer(true, {270, 480});
    Steps(1);
    EXPECT_FALSE(engine::Input::GetMouseButtonDown());
}

TEST_F(LoadingDimmerTest, FadeOutLoadsItsDestinationThroughInterloading) {
    dimmer->SceneLoaded();
    Steps(40);
    std::vector<std::string> visited;
    auto h = engine::SceneManager::sceneLoaded().Add([&](const engine::Scene& s) { visited.push_back(s.name); });
    dimmer->GoToMatch3();
    Steps(19);
    EXPECT_TRUE(visited.empty());
    EXPECT_GT(dimmer->DimmerAlpha(), 0.9f);
    Steps(3);
    EXPECT_EQ(selector->m_SceneToLoad, "Gameplay");
    EXPECT_EQ(visited, (std::vector<std::string>{"Interloading", "Gameplay"}));
    engine::SceneManager::sceneLoaded().Remove(h);
}

TEST_F(LoadingDimmerTest, EachCaseHasItsScene) {
    struct Row {
        int value;
        const char* scene;
    };
    const Row rows[] = {{0, "TitleScreen"}, {1, "CampaignScreen"}, {2, "Gameplay"}, {3, "CampaignScreen"},
                        {7, "TitleScreen"}, {-1, "TitleScreen"}};
    for (const Row& r : rows) {
        engine::LogCapture log;
        dimmer->m_Case = static_cast<Cases>(r.value);
        EXPECT_EQ(dimmer->SceneToGo(), r.scene) << r.value;
        bool unknown = r.value < 0 || r.value > 3;
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "No case selected, returning to title screen..."), unknown)
            << r.value;
    }
}

TEST_F(LoadingDimmerTest, ForwardFromTheLastWorldStartsTheFirst) {
    selector->m_CampaignID = 4;
    dimmer->Forward();
    EXPECT_EQ(selector->m_CampaignID, 0);
    EXPECT_EQ(dimmer->m_Case, Cases::MATCH3);
    EXPECT_TRUE(dimmer->m_FadingOut);
    EXPECT_FLOAT_EQ(dimmer->DimmerAlpha(), 0);
}

// The store button of the flow leads nowhere: no fade, no scene, no change.
TEST_F(LoadingDimmerTest, GoToStoreChangesNothing) {
    selector->m_CampaignID = 2;
    dimmer->SceneLoaded();
    Steps(40);
    const Cases before = dimmer->m_Case;
    const float alpha = dimmer->DimmerAlpha();
    dimmer->GoToStore();
    Steps(40);
    EXPECT_EQ(dimmer->m_Case, before);
    EXPECT_EQ(selector->m_CampaignID, 2);
    EXPECT_FALSE(dimmer->m_Calculating);
    EXPECT_FALSE(dimmer->BlocksInput());
    EXPECT_FLOAT_EQ(dimmer->DimmerAlpha(), alpha);
    EXPECT_FALSE(engine::SceneManager::IsLoadPending());
}

}  // namespace

TEST_F(LoadingDimmerTest, ABuiltDimmerCoversTheSceneUntilItsStartUpFadesIn) {
    // What a frame drawn between the load and the start-up shows: the dark panel.
    LoadingDimmer* fresh = scenes::AddLoadingDimmer();
    EXPECT_TRUE(fresh->BlocksInput());
    EXPECT_FLOAT_EQ(fresh->DimmerAlpha(), 1);
}
