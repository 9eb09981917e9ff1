/*
 * Drives small UI components through real frames and compares colours, scales, sizes and sprites
 * with values worked out by hand. A test builds its objects under the fixture's canvas, sets the
 * component's public fields, runs a frame so the component can start, then triggers it and steps
 * time to chosen moments. Screen size and PlayerPrefs are shared by the whole process, so the
 * fixture sets the first and closes the second around each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/SceneSelector.h"
#include "game/ui/DeviceScale.h"
#include "game/ui/DimmerAnimation.h"
#include "game/ui/FadeAwayText.h"
#include "game/ui/MaskOpenAndClose.h"
#include "game/ui/RectScaleAnim.h"
#include "game/ui/UICanvasScale.h"
#include "game/ui/changeImage.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

constexpr float kFrame = 1.0f / 60;

class UiAnimations : public testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        // The DeviceScale test writes to the prefs, so they are closed on both sides of a test.
        engine::PlayerPrefs::Close();
        canvas = engine::ui::CreateCanvas("Canvas");
    }
    void TearDown() override { engine::PlayerPrefs::Close(); }

    // Without a parent the object goes straight under the fixture's canvas.
    GameObject* UI(const char* name, GameObject* parent = nullptr) {
        return engine::ui::CreateUIObject(name, (parent ? parent : canvas)->transform());
    }
    // Steps whole frames until `seconds` of game time have passed.
    void Run(float seconds) {
        // Rounded, not cut off: 0.95 s must be 57 frames even if the float division lands just
        // below 57. A time between frames goes to the nearer one, so 0.26 s runs 16 frames.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) rt.Frame(kFrame);
    }

    engine::Runtime rt;
    GameObject* canvas = nullptr;
};

// The height stays at 568 and the width is 568 * w / h; the factor is that width over 320. For
// 1080 x 2340 this gives 568 * 1080 / 2340 = 262.15, and 262.15 / 320 = 0.8192.
TEST_F(UiAnimations, CanvasScaleKeepsTheBaseHeightAndTakesTheScreenAspect) {
    struct Case {
        int w, h;
        float factor, width;
    } cases[] = {{1080, 2340, 0.8192f, 262.15f}, {1000, 1000, 1.775f, 568.0f}, {320, 568, 1.0f, 320.0f},
                 {540, 960, 0.9984f, 319.5f}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        GameObject* go = UI("Scaled");
        auto* scale = go->AddComponent<UICanvasScale>();
        rt.Frame(kFrame);
        EXPECT_NEAR(scale->GetFactor(), c.factor, 1e-3f) << c.w << "x" << c.h;
        auto* rect = static_cast<RectTransform*>(go->transform());
        EXPECT_NEAR(rect->rect().width, c.width, 0.1f) << c.w << "x" << c.h;
        EXPECT_NEAR(rect->rect().height, 568.0f, 1e-3f);
        engine::Destroy(go);
    }
}

TEST_F(UiAnimations, CanvasScaleWithoutARectangleWarnsAndTurnsItselfOff) {
    // The capture has to exist before AddComponent, since the warning is expected at once, before
    // a frame has run. The frame at the end checks that the disabled component can stay in a
    // running scene.
    engine::LogCapture cap;
    GameObject* plain = GameObject::Create("PlainObject");
    auto* scale = plain->AddComponent<UICanvasScale>();
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "PlainObject"));
    EXPECT_FALSE(scale->enabled());
    rt.Frame(kFrame);
}

// With m_TimeToFade at 2 the text is fully visible for the first second and fades evenly over the
// second one.
TEST_F(UiAnimations, FadeAwayTextHoldsForHalfTheTimeThenFades) {
    GameObject* go = UI("Hint");
    auto* text = go->AddComponent<engine::ui::Text>();
    text->color = engine::Color(1, 0, 0, 1);
    auto* fade = go->AddComponent<FadeAwayText>();
    fade->m_TimeToFade = 2;
    rt.Frame(kFrame);
    EXPECT_EQ(text->color.a, 0) << "hidden until asked for";
    EXPECT_EQ(text->color.r, 1) << "keeps its own colour";

    fade->SetVisible();
    // 57 frames, just short of the 1 s where the fade begins.
    Run(0.95f);
    EXPECT_EQ(text->color.a, 1);
    Run(0.55f);  // 1.5 s in: half faded
    EXPECT_NEAR(text->color.a, 0.5f, 0.05f);
    fade->SetVisible();  // restarts the full-visibility time
    Run(0.95f);
    EXPECT_EQ(text->color.a, 1);
    // 2.05 s after the restart, just past the full 2 s, so the alpha must be exactly 0.
    Run(1.1f);
    EXPECT_EQ(text->color.a, 0);
}

// The test sets no duration, so the 0.7 s it works with is the component's own default.
TEST_F(UiAnimations, DimmerFlashIsATriangleOverItsDuration) {
    GameObject* go = UI("Flash");
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* dim = go->AddComponent<DimmerAnimation>();
    rt.Frame(kFrame);
    EXPECT_EQ(image->color.a, 0);
    dim->DoDim();
    // Fixed steps of 0.02 s: 0.7 s is 35 steps, the peak at 17.5.
    auto stepFixed = [&](int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.02f);
    };
    stepFixed(7);
    // On the way up alpha is twice the elapsed share: 7 steps are 0.14 s, a share of 0.2, so 0.4.
    EXPECT_NEAR(image->color.a, 2 * 0.14f / 0.7f, 0.03f);
    // 17 steps in all, 0.34 s: 2 * 0.34 / 0.7 = 0.97, just before the peak.
    stepFixed(10);
    EXPECT_NEAR(image->color.a, 0.97f, 0.04f);
    stepFixed(10);
    // On the way down it is 1 - 2 * (share - 0.5): 27 steps are 0.54 s, a share of 0.771, so about
    // 0.46.
    EXPECT_NEAR(image->color.a, 1 - 2 * (0.54f / 0.7f - 0.5f), 0.04f);
    dim->DoDim();  // restarts from 0
    EXPECT_EQ(image->color.a, 0);
    // One step more than the 35 that fill the duration, so rounding cannot leave the flash
    // unfinished.
    stepFixed(36);
    EXPECT_FALSE(dim->m_Dimming);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(image->color.r, 1);
}

TEST_F(UiAnimations, ScalePulsePeaksAtHalfTimeAndReturns) {
    GameObject* go = UI("Button");
    go->transform()->SetLocalScale({1, 1, 1});
    auto* anim = go->AddComponent<RectScaleAnim>();
    anim->m_MaxScale = 2;
    anim->m_AnimationTime = 1;
    anim->m_Mirrored = true;
    rt.Frame(kFrame);
    anim->StartAnimation();
    Run(0.25f);
    // The rise eases out: a quarter of a second is half of the way up, where a straight line would
    // give 1.5, but 1.75 is expected.
    EXPECT_NEAR(go->transform()->localScale().y, 1.75f, 0.03f);
    Run(0.25f);
    EXPECT_NEAR(go->transform()->localScale().y, 2.0f, 0.01f);
    EXPECT_NEAR(go->transform()->localScale().x, -2.0f, 0.01f) << "mirrored on x";
    anim->StartAnimation();  // restarts from the start scale
    // A frame of zero length applies the start scale without moving the animation on.
    rt.Frame(0);
    EXPECT_NEAR(go->transform()->localScale().y, 1.0f, 1e-4f);
    Run(1.05f);
    EXPECT_FALSE(anim->m_IsAnimating);
    // The end scale is the original one, with x positive again although the pulse was mirrored.
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1, 1, 1));
}

// The second argument of Initialize picks the direction: false opens the height from 0 to
// m_EndSize, true closes it again. The width of 200 is left alone.
TEST_F(UiAnimations, MaskOpensAndClosesInHalfASecond) {
    GameObject* go = UI("Mask");
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetSizeDelta({200, 50});
    auto* mask = go->AddComponent<MaskOpenAndClose>();
    mask->m_EndSize = 120;
    rt.Frame(kFrame);

    int calls = 0;
    mask->Initialize([&] { ++calls; }, false);
    EXPECT_EQ(rect->rect().height, 0) << "opening starts shut";
    Run(0.25f);
    EXPECT_GT(rect->rect().height, 60) << "eases out: more than half way at half time";
    EXPECT_EQ(calls, 0);
    // 16 more frames make 31, one past the 30 that add up to half a second, so a float sum
    // slightly under 0.5 cannot fail the test.
    Run(0.26f);
    EXPECT_FLOAT_EQ(rect->rect().height, 120);
    EXPECT_FLOAT_EQ(rect->rect().width, 200);
    EXPECT_EQ(calls, 1);
    // More time after the end must not fire the callback again.
    Run(0.5f);
    EXPECT_EQ(calls, 1);

    mask->Initialize(nullptr, true);  // no callback: the earlier one is not called again
    EXPECT_FLOAT_EQ(rect->rect().height, 120);
    Run(0.51f);
    EXPECT_FLOAT_EQ(rect->rect().height, 0);
    EXPECT_FALSE(mask->m_Moving);
    EXPECT_EQ(calls, 1);
}

// The bar moves down by 20 for an adult and a minor alike; only the hidden entry depends on
// IsAdult. The pref is written before the frame in which the component acts on it.
TEST_F(UiAnimations, DeviceScaleMovesForTheNotchAndGreysOutForMinors) {
    for (bool adult : {true, false}) {
        engine::PlayerPrefs::SetInt("IsAdult", adult ? 1 : 0);
        GameObject* moved = UI("TopBar");
        moved->transform()->SetPosition({10, 900, 0});
        GameObject* hidden = UI("RankingButton");
        auto* image = hidden->AddComponent<engine::ui::Image>();
        // The button sits on a child while ObjectsHide lists the parent, so the component has to
        // reach into the children to switch it off.
        auto* button = UI("Btn", hidden)->AddComponent<engine::ui::Button>();
        auto* ds = UI("DeviceScale")->AddComponent<DeviceScale>();
        ds->deviceIsIphoneX = true;
        ds->ObjectsArray = {moved};
        ds->ObjectsHide = {hidden};
        rt.Frame(kFrame);
        EXPECT_NEAR(moved->transform()->position().y, 880, 1e-3f);
        EXPECT_EQ(image->color, engine::Color(1, 1, 1, adult ? 1.0f : 0.6f));
        EXPECT_EQ(button->interactable, adult);
    }
}

TEST_F(UiAnimations, ChangeImageShowsTheCurrentWorldsPicture) {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    // pics holds plain pointers to sprites the atlas gave out, so the atlas is kept in a local for
    // the whole test.
    auto atlas = engine::SpriteAtlas::Create("test", engine::Texture::FromRGBA(1, 1, px), 100);
    std::vector<const engine::Sprite*> pics;
    for (int w = 0; w < 5; ++w) {
        engine::Sprite s;
        s.rect = {0, 0, 1, 1};
        s.name = "world" + std::to_string(w);
        pics.push_back(atlas->Add(s));
    }
    auto* selector = GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
    // Five pictures cover worlds 0 to 4. World 3 has one; world 7 is past the end, so the image
    // stays empty and a warning names the world, though numberImage still reads 7.
    for (int world : {3, 7}) {
        selector->m_CampaignID = world;
        GameObject* go = UI("Background");
        auto* image = go->AddComponent<engine::ui::Image>();
        auto* ci = go->AddComponent<changeImage>();
        ci->textura = pics;
        engine::LogCapture cap;
        rt.Frame(kFrame);
        EXPECT_EQ(ci->numberImage, world);
        if (world < 5) {
            EXPECT_EQ(image->sprite, pics[3]);
        } else {
            EXPECT_EQ(image->sprite, nullptr);
            EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "world 7"));
        }
    }
}

}  // namespace
