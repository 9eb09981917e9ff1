#include "engine/core/Automation.h"
#include "engine/ui/Image.h"
#include "game/leaderboards/RankingController.h"
#include "tests/hud/HudFixture.h"

namespace leaderboards_test {
namespace {

class MatchRanking : public hudtest::HudScene {
protected:
    // The pause menu, then the driver's hud section.
    nlohmann::json Paused(bool adult) {
        SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, adult ? 1 : 0);
        engine::ui::UISystem::Install(*rt);  // the driver's paths ask it what is on top
        Build(1);
        EXPECT_TRUE(PlayerTurn());
        hud->PauseGame();
        Frames(30);
        return engine::Automation::CollectState();
    }
    bool PressPath(const nlohmann::json& path) {
        if (!path.is_string()) return false;
        engine::GameObject* go = engine::GameObject::Find(path.get<std::string>());
        auto* b = go ? go->GetComponent<engine::ui::Button>() : nullptr;
        return b && b->IsInteractable() && b->Click();
    }
};

TEST_F(MatchRanking, TheAdultOpensTheRankingFromThePauseMenuAndClosesIt) {
    const nlohmann::json state = Paused(true);
    ASSERT_TRUE(state["hud"]["paths"]["ranking"].is_string()) << state["hud"]["paths"].dump() << state["hud"]["overlay"].dump();
    ASSERT_TRUE(PressPath(state["hud"]["paths"]["ranking"]));
    Frames(2);
    nlohmann::json s = engine::Automation::CollectState();
    EXPECT_EQ(s["ranking"]["open"], true);
    EXPECT_EQ(s["ranking"]["campaignID"], 1) << "the match's world is selected";
    EXPECT_NE(std::find(s["hud"]["overlay"].begin(), s["hud"]["overlay"].end(), "leaderboard"), s["hud"]["overlay"].end());
    EXPECT_TRUE(s["hud"]["paths"]["ranking"].is_null()) << "covered by the panel";
    ASSERT_TRUE(PressPath(s["ranking"]["paths"]["close"]));
    Frames(2);
    s = engine::Automation::CollectState();
    EXPECT_EQ(s["ranking"]["open"], false);
    EXPECT_TRUE(s["hud"]["paths"]["ranking"].is_string()) << "back on the pause menu";
}

TEST_F(MatchRanking, TheUnderagePlayersButtonIsGreyedOutAndTakesNoPress) {
    const nlohmann::json state = Paused(false);
    EXPECT_TRUE(state["hud"]["paths"]["ranking"].is_null());
    engine::GameObject* button = engine::GameObject::Find("PauseHUD/PauseCanvasStore/Menu/Card/Ranking");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->GetComponent<engine::ui::Button>()->IsInteractable());
    EXPECT_FLOAT_EQ(button->GetComponent<engine::ui::Image>()->color.a, 0.6f);
    EXPECT_FALSE(PressPath(std::string("PauseHUD/PauseCanvasStore/Menu/Card/Ranking")));
    EXPECT_EQ(engine::Automation::CollectState()["ranking"]["open"], false);
}

}  // namespace
}  // namespace leaderboards_test
