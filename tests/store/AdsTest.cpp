/*
 * Checks when adverts may be shown and what follows from watching them. AdsController sits between
 * the game and an advert service and consults FakeTimeDelayAds, which holds the pause between
 * paced interstitials. One fixture puts a scripted service behind the controller and counts calls;
 * the other uses the real HouseAdService with its overlay. A finished rewarded video travels from
 * the service through the controller to the pacer, which grows by 180 s, and to the power-up
 * listeners. The remaining tests cover service creation, start-up and the advert button.
 */
#include <memory>

#include "engine/core/Automation.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/SaveHelper.h"
#include "game/foundation/TimeSingleton.h"
#include "game/store/AdsController.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/HouseAdService.h"
#include "game/store/SandboxPurchaseService.h"
#include "game/store/videoads_button.h"
#include "services/ads/ScriptedAdService.h"
#include "tests/store/StoreFixture.h"

namespace store_test {
namespace {

using services::ads::ScriptedAdService;

// Each test must call MakeController before it uses m_Ads.
class AdsTest : public StoreTest {
protected:
    // The controller with a scripted service, started, with the pacer in its
    // first-run grace.
    AdsController* MakeController(nlohmann::json config = nlohmann::json::object()) {
        // The pacer is brought up before the controller, so both start in the same Frame and the
        // 900 s grace begins there.
        FakeTimeDelayAds::Instance();
        AdsController* ads = AdsController::Instance();
        auto svc = std::make_unique<ScriptedAdService>();
        // The raw pointer is taken before ownership moves to the controller. It is borrowed, and
        // is good only while the controller keeps this service.
        m_Ads = svc.get();
        ads->Configure(config);
        ads->SetService(std::move(svc));
        Frame();
        return ads;
    }
    ScriptedAdService* m_Ads = nullptr;
};

// Covers the choice of key by age, the fallback when the settings hold none, and the precedence of
// the environment over the file.
TEST_F(AdsTest, TheKeyFollowsTheAgeAndComesFromTheSettings) {
    // The run's own environment must not decide this test.
    unsetenv("LUCHA_ADS_APPKEY");
    unsetenv("LUCHA_ADS_APPKEYCHILDDIRECTED");
    // The age answer is stored before the controller is made, because the Frame in MakeController
    // already initialises the service with it.
    SaveHelper::SetInt(SaveHelper::SaveKeys::IS_ADULT, 1);
    // Capturing from before the start means a key logged at any later step up to the checks below
    // would be found.
    engine::LogCapture log;
    AdsController* ads = MakeController({{"ads", {{"appKey", "key-adult-123"}, {"appKeyChildDirected", "key-kids-456"}}}});
    EXPECT_EQ(m_Ads->initKey, "key-adult-123") << "started from the stored age answer";
    // The age can change while running; a new Initialize must hand over the other key.
    ads->Initialize(false);
    EXPECT_EQ(m_Ads->initKey, "key-kids-456");
    EXPECT_FALSE(log.Contains("key-adult-123"));
    EXPECT_FALSE(log.Contains("key-kids-456"));

    ads->Configure(nlohmann::json::object());
    ads->Initialize(true);
    EXPECT_EQ(m_Ads->initKey, "house-ads-app-key");
    // The variable is removed again before Initialize, and its value still wins. It is therefore
    // read in Configure, and setting it later has no effect until the next Configure.
    setenv("LUCHA_ADS_APPKEY", "from-environment", 1);
    ads->Configure({{"ads", {{"appKey", "from-file"}}}});
    unsetenv("LUCHA_ADS_APPKEY");
    ads->Initialize(true);
    EXPECT_EQ(m_Ads->initKey, "from-environment");
}

// A paced interstitial needs two things, a pause that is over and an advert that is loaded. If
// either is missing, the request turns into a load, which is why the load count rises twice before
// anything is shown.
TEST_F(AdsTest, PacedInterstitialsWaitForTheEndOfThePause) {
    AdsController* ads = MakeController();
    engine::LogCapture log;
    ads->ShowPacedInterstitial();
    EXPECT_EQ(m_Ads->Count("LoadInterstitial"), 1);
    EXPECT_EQ(m_Ads->Count("ShowInterstitial"), 0);
    EXPECT_TRUE(log.Contains("Cannot show interstitial yet, loading instead"));

    // The pause counts as over only after more than 900 s, so 901 is the first whole second that
    // works.
    Wait(901);
    log.Clear();
    ads->ShowPacedInterstitial();  // over, but nothing loaded yet
    EXPECT_EQ(m_Ads->Count("LoadInterstitial"), 2);
    EXPECT_EQ(m_Ads->Count("ShowInterstitial"), 0);
    EXPECT_FALSE(log.Contains("Cannot show interstitial yet"));
    m_Ads->interstitialReady = true;
    ads->ShowPacedInterstitial();
    EXPECT_EQ(m_Ads->Count("ShowInterstitial"), 1);
}

// The immediate call skips the pacer and does not need interstitialReady either, but a capped
// placement still stops it.
TEST_F(AdsTest, ImmediateInterstitialsIgnoreThePauseButNotTheCap) {
    AdsController* ads = MakeController();
    ads->ShowInterstitialImmediate();
    EXPECT_EQ(m_Ads->Count("ShowInterstitial"), 1) << "in the grace period, still shown";
    m_Ads->capped.insert("DefaultInterstitial");
    engine::LogCapture log;
    ads->ShowInterstitialImmediate();
    EXPECT_EQ(m_Ads->Count("ShowInterstitial"), 1);
    EXPECT_TRUE(log.Contains("placement capped"));
}

// Plays three videos in a row without letting time pass between them, so each change in the
// remaining pause comes from a reward alone.
TEST_F(AdsTest, RewardedVideosExtendThePauseAndPowerUpsArriveOnClose) {
    AdsController* ads = MakeController();
    int powerUps = 0;
    ads->OnPowerUpsVideoClosed.Add([&] { ++powerUps; });
    Wait(100);
    ads->ShowRewardedVideo("Power_Ups");
    m_Ads->FinishRewarded(true);
    // After 100 s of the 900 s grace 800 remain, and the reward adds 180, giving 980.
    EXPECT_EQ(FakeTimeDelayAds::Instance()->RemainingSeconds(), 800 + 180);
    EXPECT_EQ(powerUps, 1);

    // A later video closed early grants nothing, not even the earlier powerups.
    ads->ShowRewardedVideo("Power_Ups");
    // False means the video was closed without a reward. The counter staying at 1 also shows that
    // the controller forgot the earlier reward once it had been delivered.
    m_Ads->FinishRewarded(false);
    EXPECT_EQ(powerUps, 1);
    EXPECT_EQ(FakeTimeDelayAds::Instance()->RemainingSeconds(), 980);

    ads->ShowRewardedVideo();
    m_Ads->FinishRewarded(true);
    EXPECT_EQ(powerUps, 1) << "only the Power_Ups placement gives powerups";
    // The default placement still lengthens the pause, from 980 to 1160, though it gives no
    // power-ups.
    EXPECT_EQ(FakeTimeDelayAds::Instance()->RemainingSeconds(), 980 + 180);
}

// No listener is added to OnPowerUpsVideoClosed here, so the controller has to set the flag on the
// selector itself.
TEST_F(AdsTest, WithoutTheHudThePowerUpsGoStraightToTheSceneSelector) {
    auto* selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
    AdsController* ads = MakeController();
    ads->ShowRewardedVideo("Power_Ups");
    m_Ads->FinishRewarded(true);
    EXPECT_TRUE(selector->PowerUpsAds);
}

// The same controller with the house service in place of the scripted one, so m_Ads stays null and
// m_House is used. MakeHouse also registers the automation state that the tests read under the ads
// key.
class HouseAdsTest : public AdsTest {
protected:
    AdsController* MakeHouse(HouseAdService::Settings s = {}) {
        FakeTimeDelayAds::Instance();
        AdsController* ads = AdsController::Instance();
        auto svc = std::make_unique<HouseAdService>(s);
        m_House = svc.get();
        ads->SetService(std::move(svc));
        StoreServices::RegisterAutomation();
        Frame();
        return ads;
    }
    // Reads the number off the overlay as the player sees it. The objects are looked up on each
    // call and used without a null check, so the advert must have been opened first.
    std::string Countdown() {
        auto* t = engine::GameObject::Find("HouseAdvert/Card/CountdownBubble/Countdown")->GetComponent<engine::ui::Text>();
        return t->text;
    }
    HouseAdService* m_House = nullptr;
};

// The reward comes when the countdown ends, and the close event only when the player presses
// Close. Between the two the advert is still showing, which the counters check separately.
TEST_F(HouseAdsTest, ARewardedVideoCountsDownThenRewardsAndCloses) {
    AdsController* ads = MakeHouse();
    int rewards = 0, closes = 0;
    m_House->onRewardedVideoAdRewarded.Add([&](const services::ads::AdService::Placement& p) {
        ++rewards;
        EXPECT_EQ(p.placementName, "Power_Ups");
    });
    m_House->onRewardedVideoAdClosed.Add([&] { ++closes; });
    ASSERT_TRUE(ads->IsRewardedVideoAvailable());
    ads->ShowRewardedVideo("Power_Ups");
    EXPECT_TRUE(ads->IsShowingAd());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable()) << "one advert at a time";
    EXPECT_TRUE(Active("HouseAdvert/Card"));
    EXPECT_FALSE(Active("HouseAdvert/Card/Close"));
    EXPECT_EQ(Countdown(), "5");
    nlohmann::json s = engine::Automation::CollectState()["ads"];
    EXPECT_TRUE(s["overlay"].get<bool>());
    EXPECT_EQ(s["kind"], "rewarded");
    // The path is published only once the advert can be closed, so an automated player cannot
    // press too early.
    EXPECT_FALSE(s.contains("closePath"));

    // The game below may be paused; the advert runs on real time.
    engine::Time::SetTimeScale(0);
    // 2.5 of 5 s have passed and 2.5 remain, which the bubble rounds up to 3.
    Run(2.5);
    EXPECT_EQ(Countdown(), "3");
    EXPECT_FALSE(Press("HouseAdvert/Card/Close"));
    m_House->overlay()->Close();  // too early: ignored
    EXPECT_TRUE(ads->IsShowingAd());
    // 2.5 + 2.6 = 5.1 s, just past the end. The time scale is still 0 here and is restored only
    // afterwards.
    Run(2.6);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(Countdown(), "0");
    s = engine::Automation::CollectState()["ads"];
    ASSERT_EQ(s["closePath"], "HouseAdvert/Card/Close");
    ASSERT_TRUE(Press("HouseAdvert/Card/Close"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_FALSE(engine::Automation::CollectState()["ads"]["overlay"].get<bool>());
    // The 5.1 s spent count as 5 whole seconds against the 900 s grace, and the reward adds 180:
    // 1075 in all.
    EXPECT_EQ(FakeTimeDelayAds::Instance()->RemainingSeconds(), 900 - 5 + 180) << "the controller heard the reward";
}

// One-second adverts keep the test short; 1.05 s is enough for Close to appear. After two showings
// the third request must open nothing, and the count of those shown must stay at 2.
TEST_F(HouseAdsTest, TheInterstitialPlacementIsCappedPerSession) {
    HouseAdService::Settings settings;
    settings.seconds = 1;
    settings.interstitialCap = 2;
    AdsController* ads = MakeHouse(settings);
    int closes = 0;
    m_House->onInterstitialAdClosed.Add([&] { ++closes; });
    for (int i = 0; i < 2; ++i) {
        ads->ShowInterstitialImmediate();
        ASSERT_TRUE(ads->IsShowingAd()) << i;
        Run(1.05);
        ASSERT_TRUE(Press("HouseAdvert/Card/Close"));
    }
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(m_House->IsPlacementCapped("DefaultInterstitial"));
    // The cap belongs to the interstitial placement alone.
    EXPECT_FALSE(m_House->IsPlacementCapped("Power_Ups"));
    engine::LogCapture log;
    ads->ShowInterstitialImmediate();
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_TRUE(log.Contains("placement capped"));
    EXPECT_EQ(engine::Automation::CollectState()["ads"]["interstitialsShown"], 2);
    EXPECT_TRUE(ads->IsRewardedVideoAvailable()) << "rewarded videos are not capped";
}

// Loading reports readiness before the call returns, with no frame in between, and showing uses
// the advert up.
TEST_F(HouseAdsTest, LoadingMakesAnInterstitialReady) {
    MakeHouse();
    int ready = 0;
    m_House->onInterstitialAdReady.Add([&] { ++ready; });
    EXPECT_FALSE(m_House->IsInterstitialReady());
    m_House->LoadInterstitial();
    EXPECT_TRUE(m_House->IsInterstitialReady());
    EXPECT_EQ(ready, 1);
    m_House->ShowInterstitial();
    EXPECT_FALSE(m_House->IsInterstitialReady()) << "a shown interstitial is spent";
}

TEST_F(AdsTest, ServicesComeFromTheConfiguration) {
    // An implementation of none gives a null service, which callers must be ready for.
    EXPECT_EQ(StoreServices::CreateAdService({{"ads", {{"implementation", "none"}}}}), nullptr);
    auto ads = StoreServices::CreateAdService(
        {{"ads", {{"house", {{"seconds", 2.5}, {"interstitialCap", 7}, {"rewardedAvailable", false}}}}}});
    // The cast only looks at the object; the ads variable still owns it, so house must not outlive
    // it.
    auto* house = dynamic_cast<HouseAdService*>(ads.get());
    ASSERT_NE(house, nullptr);
    EXPECT_FLOAT_EQ(house->settings().seconds, 2.5f);
    EXPECT_EQ(house->settings().interstitialCap, 7);
    EXPECT_FALSE(house->IsRewardedVideoAvailable());
    // With no configuration, purchases use the sandbox service.
    EXPECT_NE(dynamic_cast<SandboxPurchaseService*>(StoreServices::CreatePurchaseService({}).get()), nullptr);
    EXPECT_EQ(StoreServices::CreatePurchaseService({{"iap", {{"implementation", "none"}}}}), nullptr);
}

// Installs everything from an empty configuration, so this pins the defaults. The Frame lets the
// managers start before their state is read.
TEST_F(AdsTest, StartUpInstallsThePersistentManagersAndTheirState) {
    StoreServices::InstallPersistentManagers(nlohmann::json::object());
    Frame();
    EXPECT_NE(TimeSingleton::Instance(), nullptr);
    EXPECT_TRUE(FakeTimeDelayAds::IsAlive());
    ASSERT_TRUE(AdsController::IsAlive());
    EXPECT_TRUE(AdsController::Instance()->IsInitialized());
    EXPECT_NE(dynamic_cast<HouseAdService*>(AdsController::Instance()->service()), nullptr);
    EXPECT_NE(StoreServices::Purchases(), nullptr);
    // The casts bring two unrelated types to their common base, so one loop can check that both
    // survive a scene change.
    for (auto* c : {static_cast<engine::Component*>(TimeSingleton::Instance()), static_cast<engine::Component*>(AdsController::Instance())})
        EXPECT_TRUE(c->gameObject()->IsPersistent());
    nlohmann::json state = engine::Automation::CollectState();
    // A first run begins with the full 900 s grace, no points and no timed period.
    EXPECT_EQ(state["ads"]["pauseRemaining"], 900);
    EXPECT_EQ(state["store"]["points"], 0);
    EXPECT_FALSE(state["timedPeriod"]["active"].get<bool>());
}

// Steps the button through its rewarded, normal and interstitial states and compares what each
// leaves on the Button and Image.
TEST_F(AdsTest, AdvertButtonStates) {
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    engine::GameObject* go = engine::ui::CreateUIObject("Video", canvas->transform());
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* button = go->AddComponent<engine::ui::Button>();
    auto* state = go->AddComponent<videoads_button>();
    // The button is found while the component is being added, before any frame has run.
    EXPECT_EQ(state->m_Button, button);
    // Switched off first, so that the check after the frame proves the start turned it on.
    button->interactable = false;
    Frame();
    EXPECT_TRUE(button->interactable) << "interactable when it starts";
    state->RewardedButton();
    EXPECT_FALSE(button->interactable);
    state->NormalButton();
    EXPECT_TRUE(button->interactable);
    // Copied before the interstitial state is applied. That state halves the alpha of the normal
    // and pressed colours but must leave the highlighted one as it was.
    const engine::Color highlighted = button->colors.highlightedColor;
    state->InterstitialButton();
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(image->enabled());
    EXPECT_FLOAT_EQ(button->colors.normalColor.a, 0.5f);
    EXPECT_FLOAT_EQ(button->colors.pressedColor.a, 0.5f);
    EXPECT_FLOAT_EQ(button->colors.selectedColor.r, 1.0f);
    EXPECT_FLOAT_EQ(button->colors.highlightedColor.a, highlighted.a);
}

}  // namespace
}  // namespace store_test
