// Escape on the campaign map: the settings, the ranking and the store close
// first; with nothing open it goes back to the title screen.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/SettingsMenu.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/scenes/SceneRegistry.h"
#include "game/store/StoreManager.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/UiScreenTest.h"

namespace {

class MapKeysTest : public testsupport::UiScreenTest {
protected:
    MapKeysTest() {
        scenes::RegisterAllScenes();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::GameObject* keep = engine::GameObject::Create("Persistent");
        keep->AddComponent<SceneSelector>();
        keep->AddComponent<Zanel::Analytics::AnalyticsSystem>()->SetService(
            std::make_shared<services::analytics::RecordingAnalytics>());
        engine::DontDestroyOnLoad(keep);
        engine::SceneManager::LoadScene("CampaignScreen");
        rt.ApplyPendingSceneLoad();
        Frames(90);
        map = CampaignManager::Instance();
    }
    ~MapKeysTest() override { engine::PlayerPrefs::DeleteAll(); }
    void Escape() {
        engine::Input::QueueKey(engine::KeyCode::Escape, true);
        engine::Input::QueueKey(engine::KeyCode::Escape, false);
        Frames(1);
    }
    CampaignManager* map = nullptr;
};

TEST_F(MapKeysTest, EscapeClosesThePanelsOneAtATimeThenGoesBackToTheTitle) {
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Press("Campaign/SettingsButton"));
    SettingsMenu* settings = SettingsMenu::Instance();
    ASSERT_TRUE(settings && settings->IsOpen());
    Escape();
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_FALSE(map->m_Loader->m_FadingOut);

    map->ShowStore(true);
    ASSERT_TRUE(StoreManager::Instance()->IsShown());
    Escape();
    EXPECT_FALSE(StoreManager::Instance()->IsShown());
    EXPECT_FALSE(map->m_Loader->m_FadingOut);

    Escape();
    EXPECT_TRUE(map->m_Loader->m_FadingOut);
    EXPECT_EQ(map->m_Loader->SceneToGo(), "TitleScreen");
}

}  // namespace
