/*
 * Drives the title scene from the outside: swipes and button clicks go in, and the checks read
 * picker state, stored preferences, recorded analytics events and the scene name handed on. The
 * fixture creates a persistent selector and analytics object first; LoadTitle then builds the
 * scene and looks up title, slider and panel, which are null until it has run. The selector is the
 * shared state: the sliders write the chosen ids into it, and an id set there before loading
 * decides the starting card.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/flow/ChooseYourCharacter.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/TitleScreen.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/TitleScene.h"
#include "game/ui/SliderConversor.h"
#include "game/ui/SliderConversor2.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/UiScreenTest.h"

namespace {

using SaveKeys = SaveHelper::SaveKeys;

// In each row the four weights add up to 1, including the wide-cap row: 0 - 0.5 + 1 + 0.5 = 1. A
// negative channel is therefore an expected result, and Weights must not clamp it to 0.
TEST(PickerSliderWeights, CrossFadeOneChannelAtATimeAndTheWideCapsOverlap) {
    struct Case {
        float x, cap;
        engine::Color expected;
    };
    const Case cases[] = {
        {0, 1, {1, 0, 0, 0}},     {0.5f, 1, {0.5f, 0.5f, 0, 0}}, {1, 1, {0, 1, 0, 0}},
        {1.5f, 1, {0, 0.5f, 0.5f, 0}}, {2, 1, {0, 0, 1, 0}},     {3, 1, {0, 0, 0, 1}},
        // The world slider's caps of 5 at p = 0.5 (x = 2.5): green goes negative.
        {2.5f, 5, {0, -0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        const engine::Color w = PickerSliderBase::Weights(c.x, c.cap);
        EXPECT_FLOAT_EQ(w.r, c.expected.r) << c.x;
        EXPECT_FLOAT_EQ(w.g, c.expected.g) << c.x;
        EXPECT_FLOAT_EQ(w.b, c.expected.b) << c.x;
        EXPECT_FLOAT_EQ(w.a, c.expected.a) << c.x;
    }
}

// The UI screen with empty preferences, a persistent scene selector and
// recorded analytics.
class TitleTest : public testsupport::UiScreenTest {
protected:
    // Wipes stored preferences before anything can read them, so each test starts like a first
    // run. Both objects are marked to survive scene loads, since the tests keep using the selector
    // pointer after LoadTitle.
    TitleTest() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::SceneManager::RegisterScene("TitleScreen", scenes::BuildTitleScene);
        engine::GameObject* sel = engine::GameObject::Create("SceneSelector");
        selector = sel->AddComponent<SceneSelector>();
        engine::DontDestroyOnLoad(sel);
        engine::GameObject* a = engine::GameObject::Create("AnalyticsSystem");
        analytics = std::make_shared<services::analytics::RecordingAnalytics>();
        a->AddComponent<Zanel::Analytics::AnalyticsSystem>()->SetService(analytics);
        engine::DontDestroyOnLoad(a);
    }
    ~TitleTest() override {
        engine::PlayerPrefs::DeleteAll();
    }
    // LoadScene leaves the load pending, so it is applied by hand before frames run. The pointers
    // are looked up last and again on every call, because a second LoadTitle in the same test
    // builds a new scene.
    void LoadTitle() {
        engine::SceneManager::LoadScene("TitleScreen");
        rt.ApplyPendingSceneLoad();
        Frames(50);  // past the fade-in, which holds presses back
        title = TitleScreen::Instance();
        slider = engine::GameObject::Find("TitleCanvas/CharacterStrip")->GetComponent<SliderConversor>();
        panel = engine::GameObject::Find("TitleCanvas")->GetComponent<ChooseYourCharacter>();
    }
    // A drag across the strip through the real pointer, `dx` screen pixels.
    void Swipe(float dx) {
        const engine::ui::Rect r =
            static_cast<engine::ui::RectTransform*>(slider->m_Slider->transform())->ScreenRect();
        // Starts half the distance before the centre so the drag is centred on the strip: with dx
        // = -400 it runs from 200 pixels right of the centre to 200 pixels left of it.
        const engine::Vector2 from{r.x + r.width / 2 - dx / 2, r.y + r.height / 2};
        engine::Input::QueuePointer(true, from);
        Frames(2);
        for (int i = 1; i <= 4; ++i) {
            engine::Input::QueuePointerMove({from.x + dx * static_cast<float>(i) / 4, from.y});
            Frames(1);
        }
        engine::Input::QueuePointer(false, {from.x + dx, from.y});
        Frames(1);
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics->events) n += e.name == name;
        return n;
    }

    SceneSelector* selector = nullptr;
    std::shared_ptr<services::analytics::RecordingAnalytics> analytics;
    TitleScreen* title = nullptr;
    SliderConversor* slider = nullptr;
    ChooseYourCharacter* panel = nullptr;
};

// A first run writes -1 as the stock, so 0 is a real saved value. A check that took 0 for missing
// would turn it back into -1 at the next title start.
TEST_F(TitleTest, FirstRunDefaultsAreWrittenOnceAndNeverResetABoughtStock) {
    TitleScreen::WriteFirstRunDefaults();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SaveHelper::GetInt(SaveKeys::COLOR_HIGHSCORE, i), 1);
        EXPECT_EQ(SaveHelper::GetInt(SaveKeys::CONSUMABLE_STOCK, i), -1);
        EXPECT_EQ(SaveHelper::GetInt(SaveKeys::CAMPAIGN_PROGRESS, i), 0);
    }
    EXPECT_EQ(SaveHelper::GetInt(SaveKeys::OVERALL_HIGHSCORE), 1);
    SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, 2, 0);
    SaveHelper::SetInt(SaveKeys::CAMPAIGN_PROGRESS, 0, 3);
    SaveHelper::SetInt(SaveKeys::COLOR_HIGHSCORE, 1, 40);
    // The scene's start writes them again, over a stored game.
    LoadTitle();
    EXPECT_EQ(SaveHelper::GetInt(SaveKeys::CONSUMABLE_STOCK, 2), 0);
    EXPECT_EQ(SaveHelper::GetInt(SaveKeys::CAMPAIGN_PROGRESS, 0), 3);
    EXPECT_EQ(SaveHelper::GetInt(SaveKeys::COLOR_HIGHSCORE, 1), 40);
}

// The release settles the choice at once: the ids in slider, selector and panel are checked while
// the strip is still gliding, its position after it has come to rest. With two cards the enemy is
// the other one, so player 1 gives enemy 0.
TEST_F(TitleTest, ASwipeMovesOneCharacterHowEverFarAndTheStripGlidesToRest) {
    LoadTitle();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->m_CurrentID, 0);
    Swipe(-400);  // far to the left: the next card
    EXPECT_EQ(slider->m_CurrentID, 1);
    EXPECT_EQ(selector->m_PlayerID, 1);
    EXPECT_EQ(selector->m_EnemyID, 0);
    EXPECT_EQ(panel->m_ChosenLuchador, 1);
    EXPECT_EQ(slider->State(), PickerSliderBase::SliderState::Gliding);
    Frames(90);
    EXPECT_EQ(slider->State(), PickerSliderBase::SliderState::Resting);
    EXPECT_FLOAT_EQ(slider->Position(), 1.0f);
    // The backdrop's weights have moved to the second picture.
    EXPECT_FLOAT_EQ(slider->m_BaseColor.b, 1.0f);
    Swipe(-400);  // already at the last card
    Frames(90);
    EXPECT_EQ(slider->m_CurrentID, 1);
    Swipe(300);
    EXPECT_EQ(slider->m_CurrentID, 0);
    EXPECT_EQ(selector->m_EnemyID, 1);
    // A press and release without movement stops the glide where it is.
    Frames(3);
    // Sampled three frames into the glide back. The press freezes the strip there, and ten more
    // frames show that the release doesn't start it again. The id stays 0 because the swipe's own
    // release had already chosen that card.
    const float mid = slider->Position();
    slider->OnPressed();
    slider->OnRelease();
    Frames(10);
    EXPECT_EQ(slider->State(), PickerSliderBase::SliderState::Resting);
    EXPECT_FLOAT_EQ(slider->Position(), mid);
    EXPECT_EQ(slider->m_CurrentID, 0);
}

TEST_F(TitleTest, PlayIsIgnoredWhileInputIsBlockedAndOtherwiseFadesToTheMap) {
    LoadTitle();
    panel->OnChoose();
    EXPECT_TRUE(panel->m_HasChosen);
    // The character is already chosen here, so the block is what stops this attempt. It must leave
    // both the event list and the fade untouched.
    title->BlockInput();
    title->GoToGameplay();
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_FALSE(title->m_Loader->m_FadingOut);
    title->AllowInput();
    engine::GameObject::Find("TitleCanvas/Characters/Character1")->GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(selector->m_PlayerID, 1);
    EXPECT_FALSE(panel->m_HasChosen) << "a new pick goes back to choosing";
    EXPECT_EQ(panel->m_ChosenLuchador, 1);
    // Choosing stores the character's colour index through the colour store, not before.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerColor"));
    engine::GameObject::Find("TitleCanvas/ChooseButton")->GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(panel->m_HasChosen);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerColor", -1), 1);
    title->GoToGameplay();
    // One event names the picked character and one is general. A count of exactly 1 also shows
    // that the blocked attempt logged nothing, and the 0 that the other character isn't reported.
    EXPECT_EQ(Events("Select_Lumbo"), 1);
    EXPECT_EQ(Events("Select_Kesto"), 0);
    EXPECT_EQ(Events("Select_Character"), 1);
    EXPECT_TRUE(title->m_Loader->m_FadingOut);
    EXPECT_EQ(title->m_Loader->SceneToGo(), "CampaignScreen");
}

TEST_F(TitleTest, ACharacterIdThatDoesNotExistIsClampedWithOneWarning) {
    engine::LogCapture log;
    // Can be set before the scene exists because the selector belongs to the fixture. 7 is brought
    // to the last card, 1, and written back; -3 further down is brought to the first card, 0.
    selector->m_PlayerID = 7;
    LoadTitle();
    EXPECT_EQ(slider->m_CurrentID, 1);
    EXPECT_EQ(selector->m_PlayerID, 1);
    EXPECT_EQ(selector->m_EnemyID, 0);
    selector->m_PlayerID = -3;
    LoadTitle();
    EXPECT_EQ(slider->m_CurrentID, 0);
    // The capture spans both loads, so the second bad id must add no further message.
    EXPECT_EQ(log.Count("does not exist"), 1);
}

TEST_F(TitleTest, LanguageButtonsReloadOnlyForAnotherLanguage) {
    LoadTitle();
    LanguageManager* lang = LanguageManager::Instance();
    // Fixes the current language so that index 0 asks for the one already in use.
    lang->SelectedLang = LanguageManager::Lang::English;
    selector->m_SceneToLoad.clear();
    title->ChangeLanguage(0);
    EXPECT_TRUE(selector->m_SceneToLoad.empty());
    title->ChangeLanguage(2);
    EXPECT_EQ(lang->SelectedLang, LanguageManager::Lang::French);
    EXPECT_EQ(selector->m_SceneToLoad, "TitleScreen");
}

TEST_F(TitleTest, LogInWaitsForAnAnonymousAccountAndItsPopupClosing) {
    LoadTitle();
    ASSERT_NE(title->m_Btn_LogIn, nullptr);
    EXPECT_FALSE(title->m_Btn_LogIn->IsInteractable()) << "no account system yet";
    // Not of age by default: the ranking button is there, greyed out.
    EXPECT_FALSE(engine::GameObject::Find("TitleCanvas/RankingButton")->GetComponent<engine::ui::Button>()->IsInteractable());
    engine::GameObject* popup = engine::GameObject::Create("Popup");
    popup->SetActive(false);
    title->m_Popup_LogIn = popup;
    title->CheckLogin();
    EXPECT_FALSE(popup->activeSelf()) << "not anonymous: nothing happens";
    // Catches the handler that the screen registers for the popup closing. Both hooks are set
    // before ShowLogInButton runs, and calling closed() later plays the part of the popup.
    std::function<void()> closed;
    title->m_IsAnonAuth = [] { return true; };
    title->m_SubscribePopupClosed = [&](std::function<void()> f) { closed = std::move(f); };
    title->ShowLogInButton();
    title->CheckLogin();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(title->m_Btn_LogIn->IsInteractable());
    ASSERT_TRUE(closed);
    closed();
    EXPECT_TRUE(title->m_Btn_LogIn->IsInteractable());
}

TEST_F(TitleTest, FiveStepSliderStepsOncePerReleaseAndSetsTheWorld) {
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    engine::GameObject* strip = engine::ui::CreateUIObject("Strip", canvas->transform());
    auto* rt2 = static_cast<engine::ui::RectTransform*>(strip->transform());
    rt2->SetSizeDelta({320, 100});
    engine::GameObject* content = engine::ui::CreateUIObject("Content", strip->transform());
    // A 1200-wide strip in a 320-wide view scrolls over 880 units, so the five stops, 0.25 apart
    // in normalised position, lie 220 units apart.
    static_cast<engine::ui::RectTransform*>(content->transform())->SetSizeDelta({1200, 100});
    auto* scroll = strip->AddComponent<engine::ui::ScrollRect>();
    scroll->content = static_cast<engine::ui::RectTransform*>(content->transform());
    scroll->vertical = false;
    // Without inertia the scroll view doesn't coast after a release, so the movement to the stop
    // comes from the slider alone.
    scroll->inertia = false;
    scroll->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    auto* s2 = strip->AddComponent<SliderConversor2>();
    s2->m_Slider = scroll;
    selector->m_PlayerID = 1;
    Frames(2);
    EXPECT_EQ(s2->m_CurrentID, 0);
    EXPECT_EQ(selector->m_EnemyID, 2);  // (0 + 1 + 1) mod 4
    for (int expected : {1, 2, 3, 4, 4}) {
        // At 1.0 the drag below would be cut to no movement at all; from 0.9 it still travels 0.1
        // before the clamp.
        if (s2->m_CurrentID == 4) scroll->SetHorizontalNormalizedPosition(0.9f);  // pulled left a little first
        // The length of the drag doesn't decide how many stops are passed: the first one goes from
        // 0 to 0.6, beyond stop 2 at 0.5, and still selects 1.
        s2->OnPressed();
        // A long drag right (at the last stop the strip is pulled back).
        scroll->SetHorizontalNormalizedPosition(std::min(1.0f, scroll->horizontalNormalizedPosition() + 0.6f));
        s2->OnRelease();
        EXPECT_EQ(s2->m_CurrentID, expected);
        EXPECT_EQ(selector->m_CampaignID, expected);
        EXPECT_EQ(selector->m_EnemyID, (expected + 1 + 1) % 4);
        Frames(120);
        EXPECT_EQ(s2->State(), PickerSliderBase::SliderState::Resting);
        EXPECT_FLOAT_EQ(s2->Position(), 0.25f * static_cast<float>(expected));
    }
}

}  // namespace
