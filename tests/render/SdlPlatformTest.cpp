// The desktop platform under SDL's dummy video driver: a real SDL window and
// event queue, no display needed. Events are pushed the way SDL delivers them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Input::Reset();
        platform = CreateSdlPlatform();
        PlatformConfig cfg;
        cfg.width = 540;
        cfg.height = 960;
        ASSERT_TRUE(platform->Init(cfg));
    }
    void TearDown() override {
        platform.reset();
        Input::Reset();
        Screen::SetSize(540, 960);
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        Push(e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
    // One frame of the app loop's input half.
    void Frame() {
        ASSERT_TRUE(platform->PumpEvents());
        Input::BeginFrame();
    }

    std::unique_ptr<Platform> platform;
};

TEST_F(SdlPlatformTest, OpensAPortraitWindowAndMapsTheMouseBottomUp) {
    EXPECT_FALSE(platform->IsHeadless());
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 760);
    Mouse(SDL_MOUSEMOTION, 110, 220);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 740);
    Mouse(SDL_MOUSEBUTTONUP, 110, 220);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_GT(platform->NextFrameDelta(), 0.0f);
}

TEST_F(SdlPlatformTest, AWiderWindowIsLetterboxedAndThePointerFollows) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1000, 960);  // landscape: bars left and right
    Frame();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    Mouse(SDL_MOUSEBUTTONDOWN, 230 + 10, 960 - 20);
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 10);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 20);

    SDL_SetWindowSize(window, 450, 1000);  // taller than 9:16: bars above and below
    Frame();
    EXPECT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);
    Mouse(SDL_MOUSEBUTTONUP, 0, 100);  // the top edge of the picture
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 0);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 800);
}

TEST_F(SdlPlatformTest, F11TogglesFullscreenAndBack) {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int w0 = 0, h0 = 0;
    SDL_GetWindowSize(window, &w0, &h0);
    Key(SDLK_F11, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
    // Full screen is a (borderless) window over the whole display, with or
    // without a window manager; the dummy driver keeps no border flag.
    int w = 0, h = 0, x = -1, y = -1;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(w, display.w);
    EXPECT_EQ(h, display.h);
    EXPECT_EQ(x, display.x);
    EXPECT_EQ(y, display.y);
    // The picture fills the display's height (or width), kept 9:16.
    EXPECT_TRUE(Screen::height() == display.h || Screen::width() == display.w) << Screen::width() << "x" << Screen::height();
    EXPECT_NEAR(float(Screen::width()) / Screen::height(), 9.0f / 16, 0.01f);
    Key(SDLK_F11, false);
    Key(SDLK_F11, true);
    Frame();
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, w0) << "the window's own size comes back";
    EXPECT_EQ(h, h0);
    EXPECT_NEAR(float(Screen::width()) / Screen::height(), 9.0f / 16, 0.01f);
}

TEST_F(SdlPlatformTest, AFingerIsSeenOnceAndOnlyThePrimaryCounts) {
    // SDL echoes touches as mouse events from SDL_TOUCH_MOUSEID; those are dropped.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_NEAR(Input::mousePosition().x, 270, 0.5f);
    EXPECT_NEAR(Input::mousePosition().y, 720, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonUp());
    Mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(SdlPlatformTest, KeysBackAndTextEntry) {
    Key(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    Key(SDLK_ESCAPE, false);
    Key(SDLK_RETURN, true);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));

    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "ñ", sizeof(t.text.text));
    Push(t);
    Frame();
    EXPECT_EQ(Input::inputString(), "");  // no field asked for text
    TextInput::Start();
    EXPECT_TRUE(TextInput::IsActive());
    Push(t);
    Frame();
    EXPECT_EQ(Input::inputString(), "ñ");
    TextInput::Stop();
    EXPECT_FALSE(TextInput::IsActive());
}

TEST_F(SdlPlatformTest, BackgroundAndFocusPauseOnceAndResume) {
    std::vector<bool> seen;
    platform->onAppPaused.Add([&](bool p) { seen.push_back(p); });
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second call
    Frame();
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    Push(bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    Push(bg);
    Frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));

    // A press held while focus goes away is released at its last place.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 60);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton());
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 900);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(SdlPlatformTest, CloseEndsThePumpAndScreenshotsWork) {
    Runtime rt;
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = {1, 0, 0, 1};
    platform->RenderFrame();
    const auto png = std::filesystem::temp_directory_path() / ("lucha_sdl_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(platform->SaveScreenshot(png));
    auto tex = Texture::Load(png);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 540);
    EXPECT_EQ(tex->height(), 960);
    EXPECT_EQ(tex->pixels()[0], 255);
    EXPECT_EQ(tex->pixels()[1], 0);
    std::filesystem::remove(png);

    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    EXPECT_FALSE(platform->PumpEvents());
}

}  // namespace
