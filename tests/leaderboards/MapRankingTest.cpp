#include "engine/core/Automation.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/SceneRegistry.h"
#include "tests/leaderboards/RankingFixture.h"

namespace leaderboards_test {
namespace {

// The campaign map's ranking button opens the board of the character and
// world on show, with the player in it.
TEST_F(RankingTest, TheMapOpensTheRankingOfItsCharacterAndWorld) {
    scenes::RegisterAllScenes();
    engine::PlayerPrefs::DeleteAll();
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    engine::DontDestroyOnLoad(selector->gameObject());
    selector->m_PlayerID = 0;
    Store(0, 0, {{"x", "Xo", "", 100}, {"u-me", "Ana", "", 12345}});
    engine::SceneManager::LoadScene("CampaignScreen");
    rt.ApplyPendingSceneLoad();
    RunUntil([] { return false; }, 0.3);  // the fade-in
    nlohmann::json s = engine::Automation::CollectState();
    ASSERT_TRUE(s["campaign"]["paths"]["ranking"].is_string()) << s["campaign"].dump();
    ASSERT_TRUE(Press(s["campaign"]["paths"]["ranking"].get<std::string>()));
    ASSERT_TRUE(RunUntil([] { return engine::Automation::CollectState()["ranking"]["loading"] == false; }));
    s = engine::Automation::CollectState()["ranking"];
    EXPECT_EQ(s["open"], true);
    EXPECT_EQ(s["campaignID"], selector->m_CampaignID);
    EXPECT_EQ(s["rows"][0]["name"], "Ana");
    EXPECT_EQ(s["rows"][0]["score"], "12,345");
    EXPECT_EQ(s["rows"][1]["name"], "Xo");
    EXPECT_EQ(s["own"]["name"], "Ana");
    EXPECT_EQ(s["own"]["score"], "12,345");
    ASSERT_TRUE(Press(s["paths"]["close"].get<std::string>()));
    EXPECT_EQ(engine::Automation::CollectState()["ranking"]["open"], false);
    engine::PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace leaderboards_test
