/*
 * Checks the game-over camera move and the shaking versus portrait frame by frame. A helper builds
 * each scene in code, fills in the component's references and runs one frame, after which a test
 * calls the component and steps the shared runtime. The camera tests count frames of 0.02 s, so 50
 * of them make the one-second move. The portrait tests use 1/60 s frames for the slide and 1/240 s
 * frames for the trembling, whose target changes come too fast to time with longer ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"
#include "game/presentation/GameOverCamerasManager.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/ImageShake.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A small scene of its own: the two overlay layers with their cameras, the
// moving camera, its target, and a versus banner with two portraits.
class CamerasTest : public testing::Test {
protected:
    // The runtime member is already built when this body runs, so the UI system can be installed
    // into it. The last argument of setenv is 0, which keeps a video driver the environment has
    // already chosen. The fixed seed makes the random trembling repeat from run to run.
    CamerasTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        engine::ui::UISystem::Install(rt);
        engine::Random::InitState(7);
    }

    // Wires a complete scene by hand. Each call makes its own cameras, canvases and manager, so a
    // test may hold two of them at once even though their objects share names.
    GameOverCamerasManager* MakeCams(bool withWinGroup) {
        engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
        camGo->transform()->SetPosition({0, 0, -10});
        camGo->AddComponent<engine::Camera>();
        engine::GameObject* target = engine::GameObject::Create("GameOverTarget");
        // Its z of 3 differs from the camera's -10 so that a test can see the camera keep its own
        // depth, and its height of 1.5 differs from the camera's 0 so that the vertical move shows
        // too.
        target->transform()->SetPosition({12, 1.5f, 3});

        engine::GameObject* overlay = engine::ui::CreateCanvas("GameOverCanvas", 10);
        engine::GameObject* dimmer = engine::ui::CreateCanvas("DimmerCanvas", 9);
        engine::GameObject* dimmerImage = engine::ui::CreateUIObject("Dimmer", dimmer->transform());
        auto* image = dimmerImage->AddComponent<engine::ui::Image>();
        // Transparent at first, with a tint of its own, so a test can tell a change of alpha from
        // a change of the whole colour.
        image->color = {0.1f, 0.0f, 0.2f, 0.0f};

        auto* cams = engine::GameObject::Create("Cams")->AddComponent<GameOverCamerasManager>();
        cams->m_GameOverCanvas = overlay->GetComponent<engine::ui::Canvas>();
        cams->m_GameOverDimmerCanvas = dimmer->GetComponent<engine::ui::Canvas>();
        cams->m_GameOverRaycaster = overlay->GetComponent<engine::ui::GraphicRaycaster>();
        cams->m_GameOverDimmerRaycaster = dimmer->GetComponent<engine::ui::GraphicRaycaster>();
        cams->m_CamDimmer = engine::GameObject::Create("CamDimmer")->AddComponent<engine::Camera>();
        cams->m_CamGameOver = engine::GameObject::Create("CamGameOver")->AddComponent<engine::Camera>();
        cams->m_CamPosition = camGo->transform();
        cams->m_CamTarget = target->transform();
        cams->m_GameOverGroup =
            engine::ui::CreateUIObject("GameOver", overlay->transform())->AddComponent<engine::ui::CanvasGroup>();
        // Without the group the manager's field is left unset, which is the scene the second half
        // of the victory test needs.
        if (withWinGroup)
            cams->m_GameOverWinGroup =
                engine::ui::CreateUIObject("Victory", overlay->transform())->AddComponent<engine::ui::CanvasGroup>();
        cams->m_Dimmer = image;
        // Hidden, as a scene starts.
        for (engine::Component* c : std::initializer_list<engine::Component*>{
                 cams->m_GameOverCanvas, cams->m_GameOverDimmerCanvas, cams->m_GameOverRaycaster,
                 cams->m_GameOverDimmerRaycaster, cams->m_CamDimmer, cams->m_CamGameOver})
            c->SetEnabled(false);
        // Run after the wiring and the switching off, so the manager's first frame sees the full
        // scene in its starting state.
        rt.Frame(1.0f / 60);
        return cams;
    }

    // All six parts must agree. LayersOn and LayersOff are not opposites: with some parts on and
    // some off, both are false.
    static bool LayersOn(const GameOverCamerasManager* c) {
        return c->m_GameOverCanvas->enabled() && c->m_GameOverDimmerCanvas->enabled() &&
               c->m_GameOverRaycaster->enabled() && c->m_GameOverDimmerRaycaster->enabled() &&
               c->m_CamDimmer->enabled() && c->m_CamGameOver->enabled();
    }
    static bool LayersOff(const GameOverCamerasManager* c) {
        return !c->m_GameOverCanvas->enabled() && !c->m_GameOverDimmerCanvas->enabled() &&
               !c->m_GameOverRaycaster->enabled() && !c->m_GameOverDimmerRaycaster->enabled() &&
               !c->m_CamDimmer->enabled() && !c->m_CamGameOver->enabled();
    }
    static bool Shown(const engine::ui::CanvasGroup* g) { return g->alpha == 1 && g->interactable && g->blocksRaycasts; }
    // Like Shown, this wants an exact end state; a half-faded group is neither Shown nor Hidden.
    static bool Hidden(const engine::ui::CanvasGroup* g) {
        return g->alpha == 0 && !g->interactable && !g->blocksRaycasts;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.Frame(0.02f);
    }
    // Frames of 1/50 s until the move ends; the count it took.
    int RunUntilDone(const GameOverCamerasManager* c) {
        int frames = 0;
        // The limit of 200 frames, 4 s of game time, turns a move that does not end into a failed
        // check instead of a hang. A move that is already over gives 0.
        while (c->m_SetUp && frames < 200) {
            rt.Frame(0.02f);
            ++frames;
        }
        return frames;
    }

    engine::Runtime rt;
};

TEST_F(CamerasTest, TheCameraSlidesOutInOneSecondAndBack) {
    GameOverCamerasManager* cams = MakeCams(true);
    cams->Initialize(false, true);
    EXPECT_TRUE(LayersOn(cams));
    EXPECT_TRUE(Shown(cams->m_GameOverGroup));
    EXPECT_TRUE(Hidden(cams->m_GameOverWinGroup));
    EXPECT_FLOAT_EQ(cams->m_Dimmer->color.a, 0);
    EXPECT_FLOAT_EQ(cams->m_Dimmer->color.b, 0.2f) << "the scene's dimmer colour stays";

    // 25 frames are 0.5 s, half of the move. The dimmer goes evenly from 0 to 0.5, so it stands at
    // 0.25 here, while the position is held only to loose bounds.
    Run(25);
    const Vector3 half = cams->m_CamPosition->position();
    EXPECT_GT(half.x, 0.5f);
    EXPECT_LT(half.x, 12);
    EXPECT_NEAR(cams->m_Dimmer->color.a, 0.25f, 1e-4f);
    EXPECT_TRUE(cams->m_SetUp);
    const int rest = RunUntilDone(cams);
    // The tolerance of 0.021 s allows one frame of 0.02 s either way, so 49 to 51 frames pass.
    EXPECT_NEAR((25 + rest) * 0.02, 1.0, 0.021) << "one second";
    const Vector3 out = cams->m_CamPosition->position();
    EXPECT_FLOAT_EQ(out.x, 12);
    EXPECT_FLOAT_EQ(out.y, 1.5f);
    EXPECT_FLOAT_EQ(out.z, -10) << "the camera keeps its own depth";
    EXPECT_FLOAT_EQ(cams->m_Dimmer->color.a, 0.5f);
    EXPECT_TRUE(LayersOn(cams));

    // The way back begins from the full 0.5 without a jump and takes the same second. The layers
    // must stay on until it ends, or the dimmer would vanish in mid-fade.
    cams->ReturnToStart();
    EXPECT_FLOAT_EQ(cams->m_Dimmer->color.a, 0.5f);
    Run(25);
    EXPECT_NEAR(cams->m_Dimmer->color.a, 0.25f, 1e-4f);
    EXPECT_TRUE(LayersOn(cams));
    EXPECT_NEAR((25 + RunUntilDone(cams)) * 0.02, 1.0, 0.021);
    const Vector3 back = cams->m_CamPosition->position();
    EXPECT_FLOAT_EQ(back.x, 0);
    EXPECT_FLOAT_EQ(back.y, 1.5f) << "it comes back at the target's height";
    EXPECT_FLOAT_EQ(back.z, -10);
    EXPECT_FLOAT_EQ(cams->m_Dimmer->color.a, 0);
    EXPECT_TRUE(LayersOff(cams));
    EXPECT_TRUE(Shown(cams->m_GameOverGroup)) << "left ready for next time";
}

TEST_F(CamerasTest, VictoryShowsItsGroupAndWithoutOneOnlyTheMove) {
    GameOverCamerasManager* cams = MakeCams(true);
    cams->Initialize(true, true);
    EXPECT_TRUE(Shown(cams->m_GameOverWinGroup));
    EXPECT_TRUE(Hidden(cams->m_GameOverGroup));

    GameOverCamerasManager* plain = MakeCams(false);
    plain->Initialize(true, false);
    // A victory without a victory group must not fall back to the other group: that one stays
    // hidden, while the layers, the camera move and the dimmer work as usual.
    EXPECT_TRUE(Hidden(plain->m_GameOverGroup));
    EXPECT_TRUE(LayersOn(plain));
    RunUntilDone(plain);
    EXPECT_FLOAT_EQ(plain->m_CamPosition->position().x, 12);
    EXPECT_FLOAT_EQ(plain->m_Dimmer->color.a, 0.5f);
}

// Interrupts a move after 0.6 s. The clock and the dimmer go back to 0, but the camera must not
// jump back to where it first stood.
TEST_F(CamerasTest, ASecondInitializeRestartsFromWhereTheCameraIs) {
    GameOverCamerasManager* cams = MakeCams(true);
    cams->Initialize(false, true);
    Run(30);
    const float x = cams->m_CamPosition->position().x;
    cams->Initialize(false, true);
    EXPECT_FLOAT_EQ(cams->m_ETA, 0);
    EXPECT_FLOAT_EQ(cams->m_Dimmer->color.a, 0);
    rt.Frame(0.02f);
    const float next = cams->m_CamPosition->position().x;
    // One frame is 0.02 of the one-second move, so the first step covers 2% of the distance left:
    // from x = 7 it would reach 7 + 5 * 0.02 = 7.1.
    EXPECT_NEAR(next, x + (12 - x) * 0.02f, 1e-3f) << "the new move starts from the current place";
    RunUntilDone(cams);
    EXPECT_FLOAT_EQ(cams->m_CamPosition->position().x, 12);
}

class ShakeTest : public CamerasTest {
protected:
    // Builds two marker rectangles for the ends of the slide and a portrait that begins on the
    // start marker. The sign is a child of the portrait, so it travels with it, and it begins
    // invisible. The frame at the end lets the component set itself up before a test reads its
    // fields.
    ImageShake* MakePortrait(Vector2 start, Vector2 final) {
        engine::GameObject* canvas = engine::ui::CreateCanvas("Versus");
        auto place = [&](const char* name, Vector2 p) {
            engine::GameObject* go = engine::ui::CreateUIObject(name, canvas->transform());
            auto* rect = static_cast<engine::ui::RectTransform*>(go->transform());
            rect->SetAnchoredPosition(p);
            return rect;
        };
        auto* shake = engine::GameObject::Create("ShakeLeft")->AddComponent<ImageShake>();
        shake->m_StartingPosition = place("Start", start);
        shake->m_FinalPosition = place("Final", final);
        shake->m_Rect = place("Portrait", start);
        shake->m_Image = shake->m_Rect->gameObject()->AddComponent<engine::ui::Image>();
        engine::GameObject* sign = engine::ui::CreateUIObject("Sign", shake->m_Rect);
        shake->m_SignImage = sign->AddComponent<engine::ui::Image>();
        shake->m_SignGroup = sign->AddComponent<engine::ui::CanvasGroup>();
        shake->m_SignGroup->alpha = 0;
        shake->m_BGImage = engine::ui::CreateUIObject("Bar", canvas->transform())->AddComponent<engine::ui::Image>();
        rt.Frame(1.0f / 60);
        return shake;
    }
    // The position in the scene, not the anchored one, so rectangles can be compared whatever
    // their anchors are.
    static Vector2 Pos(const engine::Transform* t) {
        const Vector3 p = t->position();
        return {p.x, p.y};
    }
};

TEST_F(ShakeTest, SlidesInHalfASecondThenTremblesWithinTwoUnits) {
    ImageShake* shake = MakePortrait({-400, 0}, {-60, 40});
    // The resting place is the final marker, and the trembling is bounded by a box of 2 units
    // around it on both axes.
    const Vector2 origin = Pos(shake->m_FinalPosition);
    EXPECT_EQ(shake->m_OriginPos.x, origin.x);
    EXPECT_EQ(shake->m_MaxPositiveOffset.x, origin.x + 2);
    EXPECT_EQ(shake->m_MaxNegativeOffset.y, origin.y - 2);
    EXPECT_FALSE(shake->m_Moving);
    shake->Initialize();
    // 15 frames are 0.25 s, half of the slide, so the sign's alpha is at 0.5.
    for (int i = 0; i < 15; ++i) rt.Frame(1.0f / 60);
    EXPECT_TRUE(shake->m_Moving);
    EXPECT_NEAR(shake->m_SignGroup->alpha, 0.5f, 0.01f);
    for (int i = 0; i < 15 && shake->m_Moving; ++i) rt.Frame(1.0f / 60);
    if (shake->m_Moving) rt.Frame(1.0f / 60);  // 30 frames of 1/60 add up to a hair under 0.5
    EXPECT_FALSE(shake->m_Moving);
    EXPECT_TRUE(shake->m_MustShake);
    EXPECT_FLOAT_EQ(shake->m_SignGroup->alpha, 1);
    // Halving the distance every frame for 30 frames lands on the place (the
    // last frame already trembles).
    EXPECT_NEAR(Pos(shake->m_Rect).x, origin.x, 2.0f);
    EXPECT_NEAR(Pos(shake->m_Rect).y, origin.y, 2.0f);

    int targets = 0;
    Vector2 lastDest = shake->m_DestPos;
    // Both start at values that the first measured gap replaces: gaps of 0.01 to 0.05 s lie below
    // 1 and above 0.
    float minGap = 1, maxGap = 0, sinceChange = 0;
    // 600 frames of 1/240 s make 2.5 s. Frames this short, about 0.004 s, fit inside the smallest
    // wait of 0.01 s, so two target changes are not merged into one.
    for (int i = 0; i < 600; ++i) {
        rt.Frame(1.0f / 240);
        sinceChange += 1.0f / 240;
        const Vector2 p = Pos(shake->m_Rect);
        // ASSERT, so one bad frame ends the test instead of reporting up to 600 failures.
        ASSERT_LE(std::abs(p.x - origin.x), 2.0f + 1e-3f);
        ASSERT_LE(std::abs(p.y - origin.y), 2.0f + 1e-3f);
        ASSERT_GE(shake->m_CurrentUpdate, 0.01f);
        ASSERT_LE(shake->m_CurrentUpdate, 0.05f);
        if (shake->m_DestPos.x != lastDest.x || shake->m_DestPos.y != lastDest.y) {
            ++targets;
            // The first change is not measured, because the clock was started at the loop and not
            // at an earlier change.
            if (targets > 1) {
                minGap = std::min(minGap, sinceChange);
                maxGap = std::max(maxGap, sinceChange);
            }
            sinceChange = 0;
            lastDest = shake->m_DestPos;
        }
    }
    // If the longest wait of 0.05 s were drawn every time there would be at most 50 targets, so
    // passing 50 needs shorter waits as well.
    EXPECT_GT(targets, 50) << "2.5 s of trembling picks a target every 0.01 to 0.05 s";
    EXPECT_GE(minGap, 0.01f - 1e-4f);
    // A wait can run out between two frames and is noticed on the next, so one frame of 1/240 s is
    // added to the upper limit.
    EXPECT_LE(maxGap, 0.05f + 1.0f / 240 + 1e-4f);
}

TEST_F(ShakeTest, SentBackItStopsAtItsStartWithTheSignHidden) {
    ImageShake* shake = MakePortrait({-400, 0}, {-60, 40});
    shake->Initialize();
    // One second: half for the slide and half for trembling, so the portrait is away from its
    // markers' exact places when it is stopped.
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    ASSERT_TRUE(shake->m_MustShake);
    shake->StopShake();
    const Vector2 stopped = Pos(shake->m_Rect);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(Pos(shake->m_Rect).x, stopped.x) << "stopped where it was";
    // A single frame must be enough: the portrait is put back on its start, not slid there, and
    // the sign is hidden with it.
    shake->ReturnToStartingPos();
    rt.Frame(1.0f / 60);
    EXPECT_FALSE(shake->m_MustShake);
    EXPECT_FLOAT_EQ(Pos(shake->m_Rect).x, Pos(shake->m_StartingPosition).x);
    EXPECT_FLOAT_EQ(Pos(shake->m_Rect).y, Pos(shake->m_StartingPosition).y);
    EXPECT_FLOAT_EQ(shake->m_SignGroup->alpha, 0);
}

TEST_F(ShakeTest, ChangeSpritesPicksTheCharactersPictures) {
    std::vector<std::uint8_t> px(16, 255);
    auto atlas = engine::SpriteAtlas::Create("test", engine::Texture::FromRGBA(2, 2, px.data()), 100);
    std::vector<const engine::Sprite*> sprites;
    // The three names share the ending _1 and stand in the order portrait, sign, bar, which the
    // checks at the end follow by index.
    for (const char* n : {"nerdIcon_1", "letrero_1", "versus_barra_1"}) {
        engine::Sprite s;
        s.rect = {0, 0, 2, 2};
        s.name = n;
        sprites.push_back(atlas->Add(s));
    }
    auto* gr = engine::GameObject::Create("GlobalResources")->AddComponent<GlobalResources>();
    gr->m_ElementSpritesContainer = sprites;
    // The sprite list has to be filled before Initialize. The ImageShake is never handed this
    // object, so it has to find it by itself.
    gr->Initialize();
    ImageShake* shake = MakePortrait({-400, 0}, {-60, 40});
    shake->ChangeSprites(1);
    EXPECT_EQ(shake->m_Image->sprite, sprites[0]);
    EXPECT_EQ(shake->m_SignImage->sprite, sprites[1]);
    EXPECT_EQ(shake->m_BGImage->sprite, sprites[2]);
}

}  // namespace
