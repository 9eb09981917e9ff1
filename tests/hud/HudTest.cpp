// The match HUD on the real match scene: the round change and its timing,
// the end of a world, the mute cycle, navigation, overlays and adverts.
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/TimeSingleton.h"
#include "game/presentation/GameOverCamerasManager.h"
#include "game/presentation/ImageShake.h"
#include "game/store/StoreManager.h"
#include "game/ui/MaskOpenAndClose.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

// The one separator goes before the last three digits and nothing further left is split, so
// 1000000 reads "1000,000". 1005 and 1050 check that the part after the separator keeps its zeros:
// 1005 divides into 1 and 5, and the 5 must be written "005".
TEST(HudScore, ThousandsTakeOneSeparator) {
    const struct {
        int score;
        const char* text;
    } cases[] = {{0, "0"},         {999, "999"},         {1000, "1,000"},      {1005, "1,005"},
                 {1050, "1,050"},  {25999, "25,999"},    {1000000, "1000,000"}};
    for (const auto& c : cases) EXPECT_EQ(HudManager::ScoreToString(c.score), c.text) << c.score;
}

// A missing image or sprite gives "", so a wrong HUD fails an expectation instead of crashing the
// test. The pointer belongs to the sprite's name, so callers that need the value after more frames
// copy it into a std::string.
const char* SpriteName(const engine::ui::Image* image) { return image && image->sprite ? image->sprite->name.c_str() : ""; }

class RoundChange : public HudScene {};

TEST_F(RoundChange, WinningRoundNineOfTenLeadsIntoTheChampionFightInThreePointFourFiveSeconds) {
    Build(1, 8);  // the stored progress resumes at round 9
    // m_Rounds counts from zero: 8 is round 9 of 10. The same offset explains the later values, 9
    // in the manager and "10" on the HUD.
    ASSERT_EQ(fight->m_Rounds, 8);
    ASSERT_TRUE(PlayerTurn());
    // The capture has to exist before the fight ends, because the bell is logged during the
    // OnDefeatedOver call itself, before a frame runs.
    engine::LogCapture cap;
    const int points = Points();

    // The argument tells whether the player fell. The checks down to the loop run with no frame in
    // between, so they cover what the call does at once: the points, the bell, the blocked board
    // and the shown fight layer.
    fight->OnDefeatedOver(false);  // the enemy falls
    ASSERT_TRUE(hud->m_LastFightOverBoss);
    EXPECT_EQ(Points(), points + 5);
    EXPECT_TRUE(cap.Contains("Playing SFX: Next_Round_Bell"));
    EXPECT_FALSE(cap.Contains("Playing SFX: Game_Start_Bell"));
    EXPECT_FALSE(touch->m_IsActive);
    EXPECT_TRUE(hud->m_CharactersFightCams->IsShown());

    MaskOpenAndClose* mask = hud->m_CharacterFightMask;
    auto* maskRect = static_cast<engine::ui::RectTransform*>(mask->transform());
    float tallest = 0;
    bool opened = false, closing = false;
    // Starting from "unset" tells an emptied label from one that was never sampled: the two round
    // lines must end as "", which an empty start value would satisfy without the banner ever
    // showing.
    std::string banner, roundLine = "unset", ofRounds = "unset";
    float t = 0;
    // The ten second limit ends the loop if the change never finishes; the timing check below then
    // fails instead of the test hanging.
    while (hud->IsPreparingNextFight() && t < 10) {
        Frames(1, 0.01f);
        t += 0.01f;
        const float h = maskRect->rect().height;
        if (h > tallest) tallest = h;
        // The half unit of slack accepts a mask that stops just short of its full size. Closing
        // counts once the mask has been open and has dropped more than one unit below its greatest
        // height, so small jitter is not taken for closing.
        if (h >= mask->m_EndSize - 0.5f) opened = true;
        if (opened && h < tallest - 1) closing = true;
        // The labels are read while the banner is up, since their text after the change is not
        // what the player saw. Later frames overwrite earlier ones, so the last text shown with
        // the banner is what gets compared.
        if (hud->TextWin->enabled()) {
            banner = SpriteName(hud->TextWin);
            roundLine = hud->m_TextVsRound->text;
            ofRounds = hud->m_TotalNumberOfRounds->text;
        }
    }
    // Time advances in steps of 0.01, so the tolerance allows about two frames either way for
    // steps that end on a frame boundary and for float rounding.
    EXPECT_NEAR(t, 3.45f, 0.025f);
    EXPECT_EQ(fight->m_Rounds, 9);
    EXPECT_EQ(hud->m_Rounds->text, "10");
    EXPECT_EQ(banner, "final_round");
    EXPECT_EQ(roundLine, "");
    EXPECT_EQ(ofRounds, "");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closing);
    EXPECT_NEAR(maskRect->rect().height, 0, 1);  // closed when the match resumes
    // The shake may be requested or already running on the frame where the loop stops, so either
    // flag will do.
    EXPECT_TRUE(hud->m_CharacterShakeLeft->m_MustShake || hud->m_CharacterShakeLeft->m_Moving);
    EXPECT_TRUE(touch->m_IsActive);
    EXPECT_EQ(ads->Count("ShowInterstitial"), 1);  // between rounds, unpaced
    // The layer goes back in its second.
    Seconds(1.1f);
    EXPECT_FALSE(hud->m_CharactersFightCams->IsShown());
}

TEST_F(RoundChange, ANormalRoundChangeTakesOnePointNineFiveSeconds) {
    // Progress 2 resumes at round 3, so the change leads to index 3, shown as "ROUND 4" of 10. The
    // next fight is not the champion's, which gives the other bell and leaves the mask still.
    Build(1, 2);
    ASSERT_TRUE(PlayerTurn());
    engine::LogCapture cap;
    fight->OnDefeatedOver(false);
    ASSERT_FALSE(hud->m_LastFightOverBoss);
    EXPECT_TRUE(cap.Contains("Playing SFX: Game_Start_Bell"));
    std::string roundLine, ofRounds;
    float t = 0;
    while (hud->IsPreparingNextFight() && t < 10) {
        Frames(1, 0.01f);
        t += 0.01f;
        if (hud->TextWin->enabled()) {
            roundLine = hud->m_TextVsRound->text;
            ofRounds = hud->m_TotalNumberOfRounds->text;
        }
    }
    EXPECT_NEAR(t, 1.95f, 0.025f);
    EXPECT_EQ(fight->m_Rounds, 3);
    EXPECT_EQ(roundLine, "ROUND 4");
    EXPECT_EQ(ofRounds, "/ 10");
    // One side is made a std::string so that the text is compared; two char pointers would be
    // compared by address.
    EXPECT_EQ(SpriteName(hud->TextWin), std::string("good_job"));
    EXPECT_FALSE(hud->m_CharacterFightMask->m_Moving);
    EXPECT_EQ(hud->m_Rounds->text, "4");
}

TEST_F(RoundChange, TheFinalRoundBannerFollowsTheLanguage) {
    for (const auto& [lang, sprite] : {std::pair{LanguageManager::Lang::Español, "round_final"},
                                       std::pair{LanguageManager::Lang::French, "final_round"}}) {
        // The framework has already run SetUp once, so that scene is torn down before a fresh one
        // is built. The SetUp of the last pass is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        LanguageManager::Instance();  // started with the scene, then switched
        Build(1, 8);
        ASSERT_TRUE(PlayerTurn());
        LanguageManager::Instance()->SelectedLang = lang;
        fight->OnDefeatedOver(false);
        std::string banner;
        // 400 frames of 0.01 make four seconds, enough for the 3.45 second champion change.
        for (int i = 0; i < 400 && hud->IsPreparingNextFight(); ++i) {
            Frames(1, 0.01f);
            if (hud->TextWin->enabled()) banner = SpriteName(hud->TextWin);
        }
        EXPECT_EQ(banner, sprite);
    }
}

// The advert's powerup boost lasts one fight: the board's raised rates fall
// back and the armed flag clears when the round ends, won or lost.
TEST_F(RoundChange, TheAdvertBoostEndsWithTheRound) {
    for (bool playerFalls : {false, true}) {
        SCOPED_TRACE(playerFalls ? "lost" : "won");
        TearDown();
        SetUp();
        Build(1);
        // Sets the flag by hand, the state a rewarded powerups video leaves behind, and then has
        // the grid change its rates while the flag is up.
        selector->PowerUpsAds = true;
        grid->ChangePowerUpRate();
        ASSERT_TRUE(PlayerTurn());
        fight->OnDefeatedOver(playerFalls);
        EXPECT_FALSE(selector->PowerUpsAds);
        EXPECT_FLOAT_EQ(grid->m_NormalPowerupRate, 0.01f);
        EXPECT_FLOAT_EQ(grid->m_HighPowerupRate, 0.05f);
    }
}

class EndOfWorld : public HudScene {};

TEST_F(EndOfWorld, AWonWorldGivesBeltsOnlyTheFirstTimeAndUnlocksItsPowerupFromLockedOnly) {
    Build(1);
    // A belt is given when the belts held equal the world's index, as with 2 belts in world 2; 5
    // belts in world 3 mean it was won before. A stock of -1 means locked and becomes 1, while 0
    // or more is owned and stays as it is.
    const struct {
        int world, beltsBefore, stockBefore;
        int beltsAfter, stockAfter;
    } cases[] = {
        {0, 0, -1, 1, 1},  // first win of world 0: a belt and its powerup
        {0, 1, -1, 1, 1},  // replayed: no belt
        {2, 2, -1, 3, 1},
        {2, 2, 0, 3, 0},   // bought out to 0: not handed back
        {3, 5, 4, 5, 4},
        {4, 4, -1, 5, -1}, // the last world has no powerup
    };
    for (const auto& c : cases) {
        selector->m_CampaignID = c.world;
        SaveHelper::SetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, 0, c.beltsBefore);
        // All four stocks start equal, so unlocking the wrong powerup shows up as well. In world 4
        // no index matches, and all four must stay at -1.
        for (int i = 0; i < 4; ++i) SetStock(i, c.stockBefore);
        const int points = Points();
        hud->SetGameOver(true);
        EXPECT_EQ(SaveHelper::GetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, 0), c.beltsAfter) << "world " << c.world;
        // The cases share one HudManager, so this also checks that the flag from a first win is
        // cleared by the replay that follows it.
        EXPECT_EQ(hud->m_BeltWon, c.beltsAfter > c.beltsBefore);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Stock(i), i == c.world ? c.stockAfter : c.stockBefore) << "world " << c.world << " powerup " << i;
        // The ten points are paid for a replayed world too, unlike the belt.
        EXPECT_EQ(Points(), points + 10);
    }
}

TEST_F(EndOfWorld, TheEndScreensShowTheirGroupWithPointsAndWorldScore) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    // Points and score are set before the fight ends because the screen's labels are filled during
    // that call. The 40 must come back unchanged: a lost fight pays nothing.
    SaveHelper::SetInt(SaveHelper::SaveKeys::STORE_POINTS, 40);
    fight->m_Puntos = 1234;
    fight->OnDefeatedOver(true);  // the player falls: the world score is stored, then the screen
    EXPECT_TRUE(hud->IsGameOver());
    EXPECT_FALSE(hud->m_Won);
    GameOverCamerasManager* cams = hud->m_GameOverCams;
    EXPECT_TRUE(cams->IsShown());
    EXPECT_EQ(cams->m_GameOverGroup->alpha, 1);
    EXPECT_EQ(cams->m_GameOverWinGroup->alpha, 0);
    for (size_t i = 0; i < hud->m_MoneyCounters.size(); ++i) {
        EXPECT_EQ(hud->m_MoneyCounters[i]->text, "40");
        // A screen may have a money counter but no score label, so an empty entry is skipped. Both
        // lists share one index, so they have to keep the same order.
        if (hud->m_PointsText[i]) {
            EXPECT_EQ(hud->m_PointsText[i]->text, "1,234");
        }
    }
    EXPECT_TRUE(LevelManager::Instance()->m_GameOver);
    // The screen slides in over a second with the half-black dimmer.
    Seconds(1.1f);
    EXPECT_NEAR(cams->m_Dimmer->color.a, 0.5f, 0.01f);
    EXPECT_NEAR(cams->m_CamPosition->position().x, 1, 0.001f);
}

TEST(HudMute, ThePressCycleMutesMusicThenBothThenNeither) {
    // This test needs no match scene: a bare runtime and one object with the HudManager are enough
    // for the mute state.
    engine::Runtime rt;
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<HudManager>();
    AudioManager* audio = AudioManager::Instance();
    // The first state from the stored settings.
    const struct {
        // Muted effects with audible music have no state of their own and count as 0, so the next
        // press mutes the music. The last row leaves state 2, which the presses below start from.
        bool music, sfx;
        int state;
    } starts[] = {{false, false, 0}, {false, true, 0}, {true, false, 1}, {true, true, 2}};
    for (const auto& s : starts) {
        audio->SetMuteMusic(s.music);
        audio->SetMuteSFX(s.sfx);
        hud->SetMuteButtonState();
        EXPECT_EQ(hud->m_AudioState, s.state);
    }
    // From 2 (all muted) a press unmutes both.
    hud->MuteUnmute();
    EXPECT_EQ(hud->m_AudioState, 0);
    EXPECT_FALSE(audio->MutedMusic());
    EXPECT_FALSE(audio->MutedSFX());
    hud->MuteUnmute();
    EXPECT_EQ(hud->m_AudioState, 1);
    EXPECT_TRUE(audio->MutedMusic());
    EXPECT_FALSE(audio->MutedSFX());
    hud->MuteUnmute();
    EXPECT_EQ(hud->m_AudioState, 2);
    EXPECT_TRUE(audio->MutedSFX());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedMusic"), 1);
    // The mute has reached the stored preferences, so both settings are put back to unmuted before
    // the test ends.
    audio->SetMuteMusic(false);
    audio->SetMuteSFX(false);
}

class Navigation : public HudScene {};

TEST_F(Navigation, BackWhileInputIsBlockedShowsNoAdvertAndStaysInTheMatch) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    // With an advert ready and the pause over, the input block is the one thing left that can hold
    // the advert back.
    ads->interstitialReady = true;
    Epoch::SetUtcSource([] { return kNow + 100000; });  // the advert pause is over
    LoadingDimmer* loader = hud->m_Loader;
    ASSERT_NE(loader, nullptr);
    Seconds(1);  // the fade-in is done

    hud->BlockInput();
    hud->BackToMenu();
    hud->BackToCampaign();
    hud->Restart();
    // Gives a delayed fade or scene change time to show itself before the checks.
    Seconds(2);
    EXPECT_EQ(ads->Count("ShowInterstitial") + ads->Count("LoadInterstitial"), 0);
    EXPECT_FALSE(loader->m_FadingOut);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Gameplay");

    // The same call with the block lifted now shows the advert and starts the fade, which proves
    // that the zero count above came from the block.
    hud->AllowInput();
    hud->BackToMenu();
    EXPECT_EQ(ads->Count("ShowInterstitial"), 1);  // paced, and the pause is over
    EXPECT_TRUE(loader->m_FadingOut);
    EXPECT_EQ(loader->SceneToGo(), "TitleScreen");
}

TEST_F(Navigation, PauseAndStoreSwitchTheLayersAndTheBoard) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    LevelManager* level = LevelManager::Instance();
    hud->PauseGame();
    EXPECT_TRUE(hud->m_PauseHudCanvas->enabled());
    EXPECT_TRUE(hud->m_PauseHudRaycaster->enabled());
    // The main layer stops taking touches while the pause layer takes them, so a tap on the menu
    // cannot also press a HUD button beneath it.
    EXPECT_FALSE(hud->m_MainHudRaycaster->enabled());
    EXPECT_TRUE(hud->PauseCanvasStore->activeInHierarchy());
    EXPECT_TRUE(hud->m_PauseMenu->activeInHierarchy());
    EXPECT_TRUE(level->m_Paused);
    EXPECT_FALSE(touch->m_IsActive);
    EXPECT_FALSE(hud->IsStoreOpen());

    hud->ContinueGame();
    EXPECT_FALSE(hud->m_PauseHudCanvas->enabled());
    EXPECT_TRUE(hud->m_MainHudRaycaster->enabled());
    EXPECT_FALSE(hud->PauseCanvasStore->activeInHierarchy());
    EXPECT_FALSE(level->m_Paused);
    EXPECT_TRUE(touch->m_IsActive);

    // The store from a stock button: no menu behind it; a purchase shows on
    // the button once the store closes.
    SaveHelper::SetInt(SaveHelper::SaveKeys::STORE_POINTS, 10);
    hud->OpenStore();
    EXPECT_TRUE(hud->IsStoreOpen());
    EXPECT_FALSE(hud->m_PauseMenu->activeInHierarchy());
    EXPECT_TRUE(level->m_Paused);
    hud->m_Store->TryBuyPowerup(0, 10);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(Stock(0), 1);
    // The button keeps its own copy of the stock. The purchase is already saved as 1, but the
    // button shows 0 until closing the store refreshes it.
    EXPECT_EQ(Button(0)->m_Stock, 0);
    hud->StoreCloseButton();
    EXPECT_FALSE(hud->IsStoreOpen());
    EXPECT_FALSE(hud->m_PauseHudCanvas->enabled());
    EXPECT_EQ(Button(0)->m_Stock, 1);
    EXPECT_EQ(Button(0)->m_ShowStock->text, "1");
    EXPECT_TRUE(touch->m_IsActive);

    // The store from the pause menu goes back to the menu.
    hud->PauseGame();
    hud->OpenStoreFromPause();
    EXPECT_TRUE(hud->IsStoreOpen());
    hud->StoreCloseButton();
    // The close button returns to where the store was opened from: the match after OpenStore, the
    // pause menu after OpenStoreFromPause.
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_TRUE(hud->m_PauseMenu->activeInHierarchy());
    EXPECT_FALSE(touch->m_IsActive);
}

TEST_F(Navigation, GivingUpFromThePauseMenuLosesTheFightAndShowsTheGameOverScreen) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    hud->PauseGame();
    // Giving up takes two steps: the question first, then ExitGamePause, which here ends the fight
    // as a loss instead of just closing the menu.
    hud->AskGiveUp();
    EXPECT_TRUE(hud->IsGiveUpAsked());
    hud->ExitGamePause();
    EXPECT_TRUE(hud->IsGameOver());
    EXPECT_FALSE(hud->m_Won);
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_TRUE(hud->m_GameOverCams->IsShown());
    // Nothing pauses a finished match.
    hud->PauseGame();
    EXPECT_FALSE(hud->IsPaused());
}

TEST_F(Navigation, TheTutorialShowsOnePanelAndItsCloseStartsTheHand) {
    Build(0);  // the first world opens with its first panel
    Frames(2);
    EXPECT_TRUE(hud->m_TutoCanvas->enabled());
    EXPECT_EQ(hud->m_TutoPhase, 0);
    // Stops the test here if the panel count differs, because panels 0 and 3 are indexed directly
    // further down.
    ASSERT_EQ(hud->m_Tutos.size(), 5u);
    for (size_t i = 0; i < hud->m_Tutos.size(); ++i) {
        EXPECT_EQ(hud->m_Tutos[i]->alpha, i == 0 ? 1 : 0);
        EXPECT_EQ(hud->m_Tutos[i]->blocksRaycasts, i == 0);
    }
    EXPECT_TRUE(LevelManager::Instance()->m_Paused);
    EXPECT_FALSE(touch->m_IsActive);
    // The pictures follow the fighters.
    EXPECT_EQ(std::string(SpriteName(hud->m_TutoChar)), "kesto_00");
    EXPECT_EQ(std::string(SpriteName(hud->m_TutoEnemy)), "lumbo_00");
    EXPECT_EQ(std::string(SpriteName(hud->m_TutoHit)), "hitBig1");

    hud->CloseTuto(true);
    EXPECT_FALSE(hud->m_TutoCanvas->enabled());
    EXPECT_FALSE(LevelManager::Instance()->m_Paused);
    EXPECT_TRUE(touch->m_IsActive);
    EXPECT_EQ(hud->TipsProgress, 1);
    // Jumps straight to phase 3 without passing 1 and 2; the new panel must appear and the first
    // one stay hidden.
    hud->GoToTutoPhase(3);
    EXPECT_TRUE(hud->Phase3_Check);
    EXPECT_EQ(hud->m_Tutos[3]->alpha, 1);
    EXPECT_EQ(hud->m_Tutos[0]->alpha, 0);
}

class Adverts : public HudScene {};

TEST_F(Adverts, ARewardedVideoGivesThreePointsAtOnceAndNoneWithoutAVideo) {
    Build(1);
    ads->rewardedAvailable = false;
    hud->RewardVideoClick();
    EXPECT_TRUE(hud->VideoAds_Holder->activeInHierarchy());
    EXPECT_EQ(Points(), 0);
    hud->CloseVideoAdHolder();
    EXPECT_FALSE(hud->VideoAds_Holder->activeInHierarchy());

    ads->rewardedAvailable = true;
    hud->RewardVideoClick();
    // The points arrive with the click, without the FinishRewarded call that the powerups video
    // needs.
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(hud->m_MoneyCounters[0]->text, "3");
    // A count of one also shows that the first click, with no video available, never asked the
    // service for one.
    EXPECT_EQ(ads->Count("ShowRewardedVideo:DefaultRewardedVideo"), 1);
}

TEST_F(Adverts, APowerUpsVideoClosedAfterItsRewardArmsTheNextFight) {
    Build(1);
    hud->RewardVideoClickPlacement();
    ASSERT_EQ(ads->Count(std::string("ShowRewardedVideo:") + AdsController::kPowerUpsPlacement), 1);
    // Opening the video arms nothing yet; the flag waits for the service to report the close with
    // its reward.
    EXPECT_FALSE(selector->PowerUpsAds);
    ads->FinishRewarded(true);
    EXPECT_TRUE(selector->PowerUpsAds);
}

TEST_F(Adverts, TheTimedPeriodCountsDownInTheHud) {
    engine::GameObject* go = engine::GameObject::Create("TimeSingleton");
    // The object is created before Build loads the match scene, so it has to be marked to survive
    // that load.
    engine::DontDestroyOnLoad(go);
    TimeSingleton* time = go->AddComponent<TimeSingleton>();
    Build(1);
    EXPECT_EQ(hud->m_FbPowerups_TimeRemaining[0]->text, "00:00:00");
    EXPECT_FALSE(hud->m_TimedPeriodBadge->activeSelf());
    time->StartTick();
    Frames(2);
    EXPECT_EQ(hud->m_FbPowerups_TimeRemaining[0]->text, "02:00:00");
    EXPECT_TRUE(hud->m_TimedPeriodBadge->activeSelf());
    // The period is two hours, 7200 seconds: at 7199 one second is left, and 7300 is past the end.
    // Running frames does not move this clock, so the test sets it and then runs over a second of
    // frames for the HUD to catch up.
    Epoch::SetUtcSource([] { return kNow + 7199; });
    Seconds(1.1f);
    EXPECT_EQ(hud->m_FbPowerups_TimeRemaining[0]->text, "00:00:01");
    Epoch::SetUtcSource([] { return kNow + 7300; });
    Seconds(1.1f);
    EXPECT_FALSE(hud->m_TimedPeriodBadge->activeSelf());
}

}  // namespace
}  // namespace hudtest
