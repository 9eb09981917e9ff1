// The match's keys (Escape through its layers), the settings from the pause
// menu, the reward a video gave and the rival colour's cue.
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fight/HUDCombosManager.h"
#include "game/flow/SettingsMenu.h"
#include "game/hud/RivalColourCue.h"
#include "game/store/StoreManager.h"
#include "game/ui/FadeAwayText.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

class MatchKeys : public HudScene {
protected:
    void Escape() {
        engine::Input::QueueKey(engine::KeyCode::Escape, true);
        engine::Input::QueueKey(engine::KeyCode::Escape, false);
        Frames(1);
    }
};

TEST_F(MatchKeys, EscapeClosesTheRankingThenTheSettingsThenTheStoreBeforeThePause) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    Escape();
    ASSERT_TRUE(hud->IsPaused());

    // The ranking opened from the pause closes alone.
    hud->ShowLeaderboard();
    Escape();
    EXPECT_FALSE(hud->Leaderboard->activeInHierarchy());
    EXPECT_TRUE(hud->IsPaused());

    SettingsMenu* settings = SettingsMenu::Instance();
    ASSERT_NE(settings, nullptr);
    settings->Open();
    Escape();
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_TRUE(hud->IsPaused());

    hud->AskGiveUp();
    Escape();
    EXPECT_FALSE(hud->IsGiveUpAsked());
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_FALSE(hud->IsGameOver());

    hud->OpenStoreFromPause();
    StoreManager* store = hud->m_Store;
    store->StorePurchasePopup->SetActive(true);
    Escape();  // the purchase question first
    EXPECT_FALSE(store->StorePurchasePopup->activeInHierarchy());
    EXPECT_TRUE(hud->IsStoreOpen());
    Escape();
    EXPECT_FALSE(hud->IsStoreOpen());
    EXPECT_TRUE(hud->IsPaused());
    Escape();
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_TRUE(touch->m_IsActive);
}

TEST_F(MatchKeys, TheTutorialAskedForFromAnotherScreenShowsOnceAtTheMatchStart) {
    engine::PlayerPrefs::SetInt(SettingsMenu::kReplayTutorialKey, 1);
    Build(1);  // a world without a tutorial of its own
    // Shown as the board first hands the turn to the player, who then waits for it.
    EXPECT_FALSE(PlayerTurn(5));
    EXPECT_TRUE(hud->m_TutoCanvas->enabled());
    EXPECT_EQ(hud->m_TutoPhase, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SettingsMenu::kReplayTutorialKey), 0);
    hud->CloseTuto(true);
    EXPECT_TRUE(PlayerTurn());
    EXPECT_FALSE(hud->m_TutoCanvas->enabled());  // once
}

TEST_F(MatchKeys, ReplayingTheTutorialFromThePauseShowsItsFirstCardAtOnce) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    hud->PauseGame();
    SettingsMenu* settings = SettingsMenu::Instance();
    settings->Open();
    settings->ReplayTutorial();
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_TRUE(hud->m_TutoCanvas->enabled());
    EXPECT_EQ(hud->m_TutoPhase, 0);
}

class Feedback : public HudScene {};

TEST_F(Feedback, AVideosRewardIsShownOnceTheAdvertHasGone) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    auto Shown = [&] { return hud->m_RewardToast->m_Color.a > 0 ? hud->m_RewardToast->m_Text->text : std::string(); };
    hud->RewardVideoClick();
    Frames(2);
    EXPECT_EQ(Shown(), "");  // the advert is still up
    ads->FinishRewarded(true);
    Frames(2);
    EXPECT_EQ(Shown(), "+3 COINS!");
    EXPECT_EQ(hud->m_MoneyCounters[0]->text, "3");
    Seconds(4);
    EXPECT_EQ(Shown(), "");

    hud->RewardVideoClickPlacement();
    ads->FinishRewarded(true);
    Frames(2);
    EXPECT_EQ(Shown(), "POWER-UPS FOR YOUR NEXT FIGHT!");
    // A video closed without its reward shows nothing.
    Seconds(4);
    hud->RewardVideoClickPlacement();
    ads->FinishRewarded(false);
    Frames(2);
    EXPECT_EQ(Shown(), "");
}

TEST_F(Feedback, TheRivalsCounterIsNeverDimmedAndPulsesAtTheFirstChainOfItsColour) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    HUDCombosManager* combos = HUDCombosManager::Instance();
    const engine::ui::Image* icon = combos->m_ComboBG[static_cast<size_t>(combos->m_EnemyIndex)];
    const auto lit = [&] { return icon->color.r == 1 && icon->color.g == 1 && icon->color.b == 1; };
    EXPECT_TRUE(lit());
    const auto cues = engine::FindObjectsOfType<RivalColourCue>();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_FALSE(cues[0]->IsPulsing());
    // A chain of another colour leaves it still.
    const int rival = fight->m_EnemyNumberCombo;
    const int other = (rival + 1) % 4;
    Paint({{0, 0}, {1, 0}, {2, 0}}, other);
    Paint({{0, 1}, {1, 1}, {2, 1}}, rival);
    Drag({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(cues[0]->HasShown());
    ASSERT_TRUE(PlayerTurn());
    EXPECT_TRUE(lit());  // idle again, still at full strength
    Paint({{3, 1}, {4, 1}, {5, 1}}, rival);
    Drag({{3, 1}, {4, 1}, {5, 1}});
    EXPECT_TRUE(cues[0]->HasShown());
    EXPECT_TRUE(cues[0]->IsPulsing());
    Seconds(4);
    EXPECT_FALSE(cues[0]->IsPulsing());
}

}  // namespace
}  // namespace hudtest
