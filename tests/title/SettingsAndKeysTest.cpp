// The title screen's settings panel (dragged with the real pointer), its
// arrows and banner, and what Escape does there.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/accounts/SandboxSocialService.h"
#include "game/audio/AudioManager.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/SettingsMenu.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/scenes/TitleScene.h"
#include "game/store/StoreManager.h"
#include "game/ui/SliderConversor.h"
#include "game/ui/VolumeSlider.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/UiScreenTest.h"

namespace {

constexpr const char* kPanel = "SettingsCanvas/SettingsPanel";
constexpr const char* kQuit = "QuitCanvas/QuitPopup";

// Each test begins on the built title screen with an empty preference store, so the settings start
// from their defaults.
class SettingsAndKeysTest : public testsupport::UiScreenTest {
protected:
    // The base constructor has already installed the UI and set the screen size, which the scene
    // is built on. The store is emptied before the load, so nothing left by an earlier test shapes
    // the scene.
    SettingsAndKeysTest() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::SceneManager::RegisterScene("TitleScreen", scenes::BuildTitleScene);
        engine::GameObject* sel = engine::GameObject::Create("SceneSelector");
        sel->AddComponent<SceneSelector>();
        // Kept across loads, since the LoadScene below would otherwise take the object away with
        // the old scene.
        engine::DontDestroyOnLoad(sel);
        engine::GameObject* a = engine::GameObject::Create("AnalyticsSystem");
        // The recording service is in place before the title scene is built, so what the scene
        // reports goes there from the start.
        a->AddComponent<Zanel::Analytics::AnalyticsSystem>()->SetService(
            std::make_shared<services::analytics::RecordingAnalytics>());
        engine::DontDestroyOnLoad(a);
        engine::SceneManager::LoadScene("TitleScreen");
        rt.ApplyPendingSceneLoad();
        Frames(50);  // past the fade-in
        // Fetched after the load because the menu comes with the title scene. The fixture does not
        // own it.
        menu = SettingsMenu::Instance();
    }
    ~SettingsAndKeysTest() override { engine::PlayerPrefs::DeleteAll(); }

    // Down and up are queued together and handed over in one frame, so a test sees the effect of a
    // whole key stroke after a single call.
    void Key(engine::KeyCode k) {
        engine::Input::QueueKey(k, true);
        engine::Input::QueueKey(k, false);
        Frames(1);
    }
    // Press at `from` of the slider's track (0..1 along it) and drag to `to`.
    void Drag(const VolumeSlider* s, float from, float to) {
        // Positions are worked out from the track's place on the screen at the time of the drag,
        // so the test does not depend on the panel's layout.
        const engine::ui::Rect r = s->m_Track->ScreenRect();
        const float y = r.y + r.height / 2;
        engine::Input::QueuePointer(true, {r.x + r.width * from, y});
        Frames(2);
        for (int i = 1; i <= 3; ++i) {
            // Three even steps: from 0.9 to 0.3 the pointer stops at 0.7, 0.5 and 0.3. The last
            // step already stands on `to`, so the release adds no movement of its own.
            engine::Input::QueuePointerMove({r.x + r.width * (from + (to - from) * static_cast<float>(i) / 3), y});
            Frames(1);
        }
        engine::Input::QueuePointer(false, {r.x + r.width * to, y});
        Frames(1);
    }

    SettingsMenu* menu = nullptr;
};

TEST_F(SettingsAndKeysTest, TheGearOpensThePanelAndItsSlidersSetTheStoredVolumes) {
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Active(kPanel));
    ASSERT_TRUE(Press("TitleCanvas/SettingsButton"));
    Frames(1);
    EXPECT_TRUE(menu->IsOpen());
    // Full volume on a first run; the knobs show it.
    EXPECT_FLOAT_EQ(menu->m_Music->Value(), 1);
    Drag(menu->m_Music, 0.9f, 0.3f);
    // The tolerance leaves room for the pixel steps of the track.
    EXPECT_NEAR(menu->m_Music->Value(), 0.3f, 0.02f);
    ASSERT_TRUE(AudioManager::IsAlive());
    EXPECT_NEAR(AudioManager::Instance()->MusicVolume(), 0.3f, 0.02f);
    // The store keeps whole percent, so 0.3 is written as about 30, and a tolerance of 2 here
    // matches 0.02 above.
    EXPECT_NEAR(engine::PlayerPrefs::GetInt("MusicVolume", -1), 30, 2);
    // A tap beyond the end sets the end, not past it.
    Drag(menu->m_Effects, 0.5f, 1.5f);
    // The moves fall at about 0.83, 1.17 and 1.5 of the track, so the drag has to stay with the
    // slider after the pointer has left it.
    EXPECT_FLOAT_EQ(AudioManager::Instance()->EffectsVolume(), 1);
    // The panel's press never reached what lies under it.
    EXPECT_FALSE(StoreManager::Instance() && StoreManager::Instance()->IsShown());
    ASSERT_TRUE(Press(std::string(kPanel) + "/Card/Close"));
    EXPECT_FALSE(menu->IsOpen());
    // Opened again it shows the stored values.
    ASSERT_TRUE(Press("TitleCanvas/SettingsButton"));
    EXPECT_NEAR(menu->m_Music->Value(), 0.3f, 0.02f);
}

TEST_F(SettingsAndKeysTest, TheCurrentLanguageIsMarkedAndTheTutorialAskedForTheNextMatch) {
    ASSERT_TRUE(Press("TitleCanvas/SettingsButton"));
    EXPECT_TRUE(Active(std::string(kPanel) + "/Card/Mark0"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/Card/Mark1"));
    ASSERT_TRUE(Press(std::string(kPanel) + "/Card/Tutorial"));
    // The button leaves a flag in the preferences and loads no match itself; the note checked next
    // tells the player that the request was taken.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SettingsMenu::kReplayTutorialKey), 1);
    EXPECT_FALSE(menu->m_Note->text.empty());
    // A guest who is not signed in has nothing to link.
    EXPECT_FALSE(Active(std::string(kPanel) + "/Card/Account/Link"));
}

TEST_F(SettingsAndKeysTest, EscapeClosesTheTopLayerFirstAndOnTheBareTitleAsksToQuit) {
    ASSERT_TRUE(Press("TitleCanvas/SettingsButton"));
    ASSERT_TRUE(Press(std::string(kPanel) + "/Card/Credits"));
    ASSERT_TRUE(menu->CreditsShown());
    // One stroke takes away one layer: the credits go, and the panel under them stays.
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(menu->CreditsShown());
    EXPECT_TRUE(menu->IsOpen());
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(menu->IsOpen());
    // The stroke that closed the panel must not also reach the bare title and raise the quit
    // question.
    EXPECT_FALSE(Active(kQuit));

    ASSERT_TRUE(Press("TitleCanvas/StoreButton"));
    ASSERT_TRUE(StoreManager::Instance()->IsShown());
    Key(engine::KeyCode::Back);  // a phone's Back is the same key
    EXPECT_FALSE(StoreManager::Instance()->IsShown());
    EXPECT_FALSE(Active(kQuit));

    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(Active(kQuit));
    Key(engine::KeyCode::Escape);  // "no"
    EXPECT_FALSE(Active(kQuit));
    EXPECT_FALSE(rt.QuitRequested());
    // Asks once more, so that Enter meets an open question.
    Key(engine::KeyCode::Escape);
    // Enter does not quit: only the button does.
    Key(engine::KeyCode::Return);
    EXPECT_FALSE(rt.QuitRequested());
    ASSERT_TRUE(Press(std::string(kQuit) + "/Card/Yes"));
    EXPECT_TRUE(rt.QuitRequested());
}

TEST_F(SettingsAndKeysTest, TheArrowsStepTheStripAndTheOnePastTheEndIsHidden) {
    auto* slider = engine::GameObject::Find("TitleCanvas/CharacterStrip")->GetComponent<SliderConversor>();
    EXPECT_FALSE(Active("TitleCanvas/SwipeLeft"));
    ASSERT_TRUE(Press("TitleCanvas/SwipeRight"));
    // 90 frames are 1.5 s, time for the strip to glide to the next character before its index is
    // read.
    Frames(90);
    EXPECT_EQ(slider->m_CurrentID, 1);
    // The choice is also handed to the SceneSelector, which outlives the title scene.
    EXPECT_EQ(SceneSelector::Instance()->m_PlayerID, 1);
    // The strip ends at index 1, so just the arrow back is left, the reverse of the state at index
    // 0.
    EXPECT_FALSE(Active("TitleCanvas/SwipeRight"));
    EXPECT_TRUE(Active("TitleCanvas/SwipeLeft"));
    ASSERT_TRUE(Press("TitleCanvas/SwipeLeft"));
    Frames(90);
    EXPECT_EQ(slider->m_CurrentID, 0);
}

TEST_F(SettingsAndKeysTest, TheBannerSaysTheChoiceIsMadeAfterChooseAndAsksAgainAfterCancel) {
    auto* heading = engine::GameObject::Find("TitleCanvas/Heading/Text")->GetComponent<engine::ui::Text>();
    // The opening text is kept to compare with after the cancel. No frame runs between a press and
    // its check, so the banner has to change within the click itself.
    const std::string asking = heading->text;
    ASSERT_TRUE(Press("TitleCanvas/ChooseButton"));
    EXPECT_NE(heading->text, asking);
    EXPECT_EQ(heading->text, "READY TO FIGHT!");
    ASSERT_TRUE(Press("TitleCanvas/CancelButton"));
    EXPECT_EQ(heading->text, asking);
}

// The same keys through the window's own event queue (SDL's dummy video
// driver: a real window and queue, no display).
TEST_F(SettingsAndKeysTest, InTheWindowEscapeOpensAndClosesTheQuitQuestion) {
    std::unique_ptr<engine::Platform> platform = engine::CreateSdlPlatform();
    engine::PlatformConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    ASSERT_TRUE(platform->Init(cfg));
    // Takes a key along the whole way: SDL's queue, PumpEvents into the engine's input, then a
    // frame that acts on it. Down and up get a frame each, unlike in Key. An ASSERT in here
    // returns from the lambda alone, not from the test.
    auto press = [&](SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            ASSERT_TRUE(platform->PumpEvents());
            engine::Input::BeginFrame();
            rt.Frame(1.0f / 60);
        }
    };
    ASSERT_TRUE(Press("TitleCanvas/SettingsButton"));
    press(SDLK_ESCAPE);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(Active(kQuit));
    press(SDLK_ESCAPE);
    EXPECT_TRUE(Active(kQuit));
    press(SDLK_RETURN);
    EXPECT_FALSE(rt.QuitRequested());
    press(SDLK_ESCAPE);
    EXPECT_FALSE(Active(kQuit));
    platform.reset();
    // The screen size is static state that a window may set, so it is put back to the fixture's
    // once the window is gone.
    engine::Screen::SetSize(540, 960);
}

TEST_F(SettingsAndKeysTest, TheTestAccountsFormTakesEnterAndEscapeOverTheTitle) {
    SandboxSocialService social({});
    std::vector<services::social::LoginResult> results;
    // The answer comes through the callback when the form is confirmed or cancelled, so `results`
    // must outlive the open form.
    auto logIn = [&] {
        social.LogInWithReadPermissions({"public_profile"}, [&](const services::social::LoginResult& r) { results.push_back(r); });
    };
    logIn();
    ASSERT_TRUE(Active("SocialAccount"));
    // An empty name is not confirmed, and the title under it asks nothing.
    Key(engine::KeyCode::Return);
    // No result at all: the refused Enter neither reports an error nor closes the request.
    EXPECT_TRUE(results.empty());
    auto* field = engine::GameObject::Find("SocialAccount/Card/FirstName")->GetComponent<engine::ui::InputField>();
    field->SetText("Beto");
    Key(engine::KeyCode::Return);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].cancelled);
    EXPECT_TRUE(results[0].error.empty());
    EXPECT_FALSE(Active("SocialAccount"));

    social.LogOut();
    logIn();
    ASSERT_TRUE(Active("SocialAccount"));
    Key(engine::KeyCode::Escape);
    // Cancelling answers the callback as well, so a caller is not left waiting.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].cancelled);
    EXPECT_FALSE(Active("SocialAccount"));
    EXPECT_FALSE(Active(kQuit));  // the key went to the dialog alone
}

}  // namespace

