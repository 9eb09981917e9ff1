/*
 * Checks the renderer from the outside: tests build a small scene of GameObjects with cameras,
 * sprites, meshes, trails or overlays, draw it to an image and compare single pixels. Others call
 * the conversions, atlas loader, draw-order list, sorting names and blend maths directly, with no
 * drawing. Pixel tests rest on one scale, 16 pixels to a world unit with the screen centre at (45,
 * 80), so a world position can be worked out as a pixel by hand. Screen size and the overlay list
 * are shared by the whole process, so a test that changes them puts them back before it ends.
 * Render draws the scene as it stands at that moment, so changes to sprites, materials and flags
 * must come before the call.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using rendertest::RenderFixture;

// ---------------------------------------------------------------- cameras

struct CameraCase {
    int screenW, screenH;
    Vector3 camPos;
    float size;
    // Degrees about z; the edge checks below run only when it is 0.
    float rotation;
    // Viewport as fractions of the screen, measured from the bottom left.
    RectF rect;
};

class CameraConversion : public ::testing::TestWithParam<CameraCase> {};

// Sends screen points to the world and back. The z of a screen point is its distance in front of
// the camera, so z = 10 with the camera at -10 lands on the world plane z = 0.
TEST_P(CameraConversion, ScreenWorldScreenRoundTrips) {
    const CameraCase c = GetParam();
    Runtime rt;
    // The screen size outlives the test, so it is kept here and restored at the end. The checks in
    // between are EXPECTs, which do not return early, so the restoring line is reached even when
    // one fails.
    const int pw = Screen::width(), ph = Screen::height();
    Screen::SetSize(c.screenW, c.screenH);
    auto* go = GameObject::Create("Main Camera");
    go->transform()->SetPosition(c.camPos);
    go->transform()->SetRotationZ(c.rotation);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = c.size;
    cam->rect = c.rect;

    // Two opposite corners, then a point off the pixel grid at another depth, to catch rounding to
    // whole pixels.
    const Vector3 screens[] = {{0, 0, 10}, {float(c.screenW), float(c.screenH), 10}, {123.5f, 77.25f, 3}};
    for (Vector3 s : screens) {
        const Vector3 w = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(w.z, c.camPos.z + s.z, 1e-4f);
        const Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-4f);
    }
    // The viewport's centre is the camera's position; its top edge is size units above.
    const Vector3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, 0});
    EXPECT_NEAR(centre.x, c.camPos.x, 1e-3f);
    EXPECT_NEAR(centre.y, c.camPos.y, 1e-3f);
    // With a rotated camera the top edge is no longer straight above the centre, so adding size to
    // y alone would not hold.
    if (c.rotation == 0) {
        EXPECT_NEAR(cam->ViewportToWorldPoint({0.5f, 1, 0}).y, c.camPos.y + c.size, 1e-3f);
        // Half the width is size times aspect. For size 4 on a 540 x 960 screen that is 4 * 0.5625
        // = 2.25 units. The half-by-half rect of the last case keeps the same 0.5625 ratio.
        EXPECT_NEAR(cam->ViewportToWorldPoint({1, 0.5f, 0}).x, c.camPos.x + c.size * cam->aspect(), 1e-3f);
    }
    Screen::SetSize(pw, ph);
}

// The cases vary screen size, camera position, zoom, a 30 degree turn and a viewport that covers
// only part of the screen.
INSTANTIATE_TEST_SUITE_P(
    Letterboxes, CameraConversion,
    ::testing::Values(CameraCase{540, 960, {0, 0, -10}, 5, 0, {0, 0, 1, 1}},
                      CameraCase{1080, 1920, {3.25f, -1.5f, -10}, 6.4f, 0, {0, 0, 1, 1}},
                      CameraCase{405, 720, {-7, 12, -5}, 2.5f, 0, {0, 0, 1, 1}},
                      CameraCase{540, 960, {1, 2, -10}, 5, 30, {0, 0, 1, 1}},
                      CameraCase{540, 960, {0, 6.5f, -10}, 4, 0, {0.25f, 0.5f, 0.5f, 0.5f}}));

// A camera with another name serves as main only while no usable "Main Camera" exists. Disabling
// the component and deactivating its object both take a camera out of the choice.
TEST(Camera, MainPrefersTheNamedCameraAndFollowsEnableFlags) {
    Runtime rt;
    auto* other = GameObject::Create("Overlay Cam")->AddComponent<Camera>();
    other->depth = -5;
    EXPECT_EQ(Camera::main(), other);
    auto* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
    main->depth = 3;
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// ---------------------------------------------------------------- atlases

class AtlasFiles : public RenderFixture {
protected:
    // Unique per test and process: CTest may run the tests side by side.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("lucha_render_atlas_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The base fixture is set up first and torn down last, so the folder lives inside its
    // lifetime. A fatal failure here keeps the test body from running without its image.
    void SetUp() override {
        RenderFixture::SetUp();
        std::filesystem::create_directories(dir);
        // Opaque white; the tests look only at the 64 x 32 size, against which the sprite regions
        // are checked.
        std::vector<std::uint8_t> px(64 * 32 * 4, 255);
        ASSERT_TRUE(RenderDevice::WritePng(dir / "sheet.png", px.data(), 64, 32));
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        RenderFixture::TearDown();
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to a loader.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

// The sheet is 64 x 32. Region "outside" would end at x = 60 + 32 = 92, past the right edge, so it
// is dropped with a warning while the other two still load.
TEST_F(AtlasFiles, FindsSpritesWithTheirRegionPivotAndBorder) {
    const auto path = Write("sheet.json", R"({"image":"sheet.png","pixelsPerUnit":32,"sprites":{
        "tile_0":{"x":0,"y":0,"w":32,"h":32,"pivot":[0.5,0.25]},
        "panel":{"x":32,"y":8,"w":32,"h":24,"pivot":[0,0],"border":[4,5,6,7]},
        "outside":{"x":60,"y":0,"w":32,"h":32}}})");
    // Must exist before Load, or the warning about the dropped region would not be captured.
    LogCapture cap;
    auto atlas = SpriteAtlas::Load(path);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "sheet");
    EXPECT_EQ(atlas->size(), 2u);
    const Sprite* tile = atlas->Find("tile_0");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->rect, (RectInt{0, 0, 32, 32}));
    EXPECT_FLOAT_EQ(tile->pivot.y, 0.25f);
    // 32 pixels at 32 pixels per unit make 1 world unit.
    EXPECT_FLOAT_EQ(tile->worldSize().x, 1.0f);
    EXPECT_FALSE(tile->hasBorder());
    const Sprite* panel = atlas->Find("panel");
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->border[3], 7);
    // Texture coordinates are fractions of the sheet: u0 = 32 / 64 = 0.5 and v0 = 8 / 32 = 0.25.
    EXPECT_FLOAT_EQ(panel->u0(), 0.5f);
    EXPECT_FLOAT_EQ(panel->v0(), 0.25f);
    EXPECT_EQ(atlas->Find("tile_1"), nullptr);
    EXPECT_EQ(atlas->Find(""), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "\"outside\""));
}

// Each load fails for its own reason: no file, text that is not JSON, an image path that climbs
// out of the folder, and an image that does not exist. Null is the whole answer to the caller; the
// reason goes to the log.
TEST_F(AtlasFiles, RefusesBrokenFilesAndImagesOutsideTheFolder) {
    LogCapture cap;
    EXPECT_EQ(SpriteAtlas::Load(dir / "missing.json"), nullptr);
    EXPECT_EQ(SpriteAtlas::Load(Write("bad.json", "{not json")), nullptr);
    EXPECT_EQ(SpriteAtlas::Load(Write("climb.json", R"({"image":"../../etc/x.png","sprites":{}})")), nullptr);
    EXPECT_EQ(SpriteAtlas::Load(Write("noimg.json", R"({"image":"nothere.png","sprites":{}})")), nullptr);
    EXPECT_EQ(cap.Count("") >= 4, true);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "refused"));
}

// ---------------------------------------------------------------- draw order

TEST_F(RenderFixture, DrawOrderIsLayerThenOrderThenFartherZ) {
    Camera* cam = MakeCamera();
    const Sprite* sprite = SolidSprite(255, 255, 255);
    // All renderers share one sprite, so only layer, order, z and creation sequence can affect the
    // result.
    auto make = [sprite](const char* name, const char* layer, int order, float z) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition({0, 0, z});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    };
    // Created last-drawn first, so the expected list cannot come from creation sequence. An order
    // of -100 does not pull "Effects" back, nor does 50 push "Background" forward: order counts
    // only within a layer.
    auto* fx = make("fx", "Effects", -100, 0);
    auto* boardHigh = make("boardHigh", "Board", 5, 0);
    // On equal layer and order the larger z is farther from the camera and is drawn first, so
    // boardFar at 2 comes before boardNear at -1.
    auto* boardNear = make("boardNear", "Board", 0, -1);
    auto* boardFar = make("boardFar", "Board", 0, 2);
    auto* bg = make("bg", "Background", 50, 0);
    // Equal in layer, order and z; such ties keep creation order, which stops them from swapping
    // between frames.
    auto* tieA = make("tieA", "Default", 0, 0);
    auto* tieB = make("tieB", "Default", 0, 0);
    std::vector<Renderer*> order;
    RenderSystem::CollectDrawOrder(*cam, order);
    const std::vector<Renderer*> expected = {bg, tieA, tieB, boardFar, boardNear, boardHigh, fx};
    EXPECT_EQ(order, expected);

    // Disabled, empty and culled renderers are left out.
    boardHigh->SetEnabled(false);
    tieA->SetSprite(nullptr);
    // This is the object layer that the camera's mask tests, not the sorting layer set by name
    // above.
    tieB->SetLayer(3);
    // Every bit set except bit 3, so only tieB is culled.
    cam->cullingMask = ~(1u << 3);
    // The same vector is passed again; old entries must be replaced, not appended to.
    RenderSystem::CollectDrawOrder(*cam, order);
    EXPECT_EQ(order, (std::vector<Renderer*>{bg, boardFar, boardNear, fx}));
}

// Checks the back-to-front sequence of the names through their values. An unknown name gets the
// default layer and is logged once, though it is looked up twice, so a bad name used every frame
// does not flood the log.
TEST(SortingLayers, NamesMapInOrderAndUnknownFallsBackOnce) {
    EXPECT_LT(SortingLayer::NameToValue("Background"), SortingLayer::NameToValue("Default"));
    EXPECT_LT(SortingLayer::NameToValue("Board"), SortingLayer::NameToValue("Fighters"));
    EXPECT_LT(SortingLayer::NameToValue("Effects"), SortingLayer::NameToValue("Foreground"));
    LogCapture cap;
    EXPECT_EQ(SortingLayer::NameToValue("Nope"), SortingLayer::Default);
    EXPECT_EQ(SortingLayer::NameToValue("Nope"), SortingLayer::Default);
    EXPECT_EQ(cap.Count("Nope"), 1);
}

// ---------------------------------------------------------------- pixels

TEST_F(RenderFixture, OffscreenRenderPutsASpriteWhereTheCameraSeesIt) {
    // Blue background, so a missing sprite is told apart from an undrawn black frame.
    MakeCamera({0, 0, 1, 1});
    // 1 x 1 unit red square centred at (1, 2): 16 px per unit, screen centre (45, 80).
    auto* go = GameObject::Create("red");
    go->transform()->SetPosition({1, 2, 0});
    go->AddComponent<SpriteRenderer>()->SetSprite(SolidSprite(255, 0, 0));
    rt->Frame(1.0f / 60);
    Image img = Render();
    ASSERT_EQ(img.w, W);
    ASSERT_EQ(img.h, H);
    // Centre of the square: x = 45 + 16, y = 80 - 32 (y down).
    EXPECT_TRUE(img.Is(61, 48, 255, 0, 0));
    // The square is 16 pixels wide around (61, 48), so it covers x 53 to 68 and y 40 to 55. This
    // point and the next sit just inside two opposite corners.
    EXPECT_TRUE(img.Is(54, 41, 255, 0, 0));
    EXPECT_TRUE(img.Is(67, 55, 255, 0, 0));
    // Outside it: the camera's background.
    EXPECT_TRUE(img.Is(45, 80, 0, 0, 255));
    // Two pixels left of the square, and on the next line two pixels below it, so a wrong scale or
    // a flipped y shows up.
    EXPECT_TRUE(img.Is(51, 48, 0, 0, 255));
    EXPECT_TRUE(img.Is(61, 58, 0, 0, 255));
    EXPECT_TRUE(img.Is(0, 0, 0, 0, 255));
}

TEST_F(RenderFixture, LaterLayersCoverEarlierOnesAndTintAndFlipApply) {
    MakeCamera({0, 0, 0, 1});
    auto* back = GameObject::Create("back");
    auto* br = back->AddComponent<SpriteRenderer>();
    br->SetSprite(SolidSprite(255, 0, 0, 32, 32));
    br->SetSortingLayerName("Fighters");
    auto* front = GameObject::Create("front");
    front->transform()->SetPosition({0, 0, 5});  // farther, but a later layer
    auto* fr = front->AddComponent<SpriteRenderer>();
    fr->SetSprite(SolidSprite(255, 255, 255, 16, 16));
    // The tint multiplies the texture, so a white sprite shows exactly the tint.
    fr->SetColor({0, 1, 0, 1});
    fr->SetSortingLayerName("Effects");
    Image img = Render();
    EXPECT_TRUE(img.Is(45, 80, 0, 255, 0));   // the tinted front square
    EXPECT_TRUE(img.Is(45 + 12, 80, 255, 0, 0));  // the back one around it

    // Half-red, half-blue sprite flipped horizontally swaps its halves on screen.
    std::vector<std::uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &px[(y * 16 + x) * 4];
            // Columns 0 to 7 are red and 8 to 15 blue; alpha keeps the 255 of the initial fill.
            p[0] = x < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 8 ? 0 : 255;
        }
    auto tex = Texture::FromRGBA(16, 16, px.data());
    // Point sampling keeps the colour edge and the figure's outline hard; blending between texels
    // would miss the exact colour checks.
    tex->SetFilter(Texture::Filter::Point);
    auto atlas = SpriteAtlas::Create("halves", tex, 16);
    Sprite s;
    s.name = "halves";
    s.rect = {0, 0, 16, 16};
    s.pixelsPerUnit = 16;
    fr->SetSprite(atlas->Add(s));
    // The green tint must go first: multiplied by it, pure red and pure blue would both turn
    // black.
    fr->SetColor(Color::white());
    img = Render();
    EXPECT_TRUE(img.Is(40, 80, 255, 0, 0));
    // The sprite spans x 37 to 52 with its colour edge at 45. The object behind it is red, so the
    // blue pixel is the one that proves the front sprite was drawn.
    EXPECT_TRUE(img.Is(50, 80, 0, 0, 255));
    fr->SetFlipX(true);
    img = Render();
    EXPECT_TRUE(img.Is(40, 80, 0, 0, 255));
    EXPECT_TRUE(img.Is(50, 80, 255, 0, 0));

    // A figure with clear pixels round it, stored whole and trimmed to it
    // with one clear column kept (as the art generator does): both draw the
    // figure in the same place, flipped or not (to a pixel: the software
    // renderer's texel rounding depends on where a quad starts).
    std::vector<std::uint8_t> figure(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 9; x < 15; ++x) {
            std::uint8_t* p = &figure[(y * 16 + x) * 4];
            // Opaque blue in columns 9 to 14 only, off centre so that a mirrored figure lands
            // somewhere else.
            p[2] = p[3] = 255;
        }
    auto figureTex = Texture::FromRGBA(16, 16, figure.data());
    figureTex->SetFilter(Texture::Filter::Point);
    auto figureAtlas = SpriteAtlas::Create("figure", figureTex, 16);
    Sprite frame = s;
    frame.name = "whole frame";
    const Sprite* whole = figureAtlas->Add(frame);
    Sprite cut = frame;
    cut.name = "trimmed frame";
    // Keeps columns 8 to 15: the figure starts at 9, so column 8 is the clear one that remains.
    cut.rect = {8, 0, 8, 16};
    // Tells the renderer that 8 columns are gone from the left. The whole frame starts at x = 37
    // and puts the figure at 37 + 9 = 46; the cut one must start at 45, where its column 1 is
    // again 46. Without the trim the shorter quad would be placed as if it were the full frame.
    cut.trim = {8, 0, 0, 0};
    const Sprite* trimmed = figureAtlas->Add(cut);
    auto blueColumns = [](const Image& img) {
        // Starts inverted, so a row without blue returns first > second. The row at y = 80 crosses
        // the middle of the sprite.
        std::pair<int, int> span{img.w, -1};
        for (int x = 0; x < img.w; ++x)
            if (img.Is(x, 80, 0, 0, 255)) span = {std::min(span.first, x), std::max(span.second, x)};
        return span;
    };
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "not flipped");
        fr->SetFlipX(flip);
        fr->SetSprite(whole);
        const auto framed = blueColumns(Render());
        fr->SetSprite(trimmed);
        const auto cutOut = blueColumns(Render());
        // Guards the checks below: if neither sprite were drawn, both spans would be the same
        // inverted pair and the comparisons would pass.
        ASSERT_GE(framed.second, framed.first);
        EXPECT_NEAR(cutOut.first, framed.first, 1);
        EXPECT_NEAR(cutOut.second, framed.second, 1);
        // Right of the pivot (the square's centre, x = 45), or mirrored left of it.
        EXPECT_TRUE(flip ? framed.second < 45 : framed.first > 45) << framed.first << ".." << framed.second;
    }
}

// The camera with the larger depth draws later and paints over the one below it within its own
// viewport. Overlays come after all cameras, sorted by their own order.
TEST_F(RenderFixture, CamerasDrawByDepthIntoTheirViewportsThenOverlays) {
    Camera* full = MakeCamera({0, 0, 1, 1});
    auto* topGo = GameObject::Create("Top Cam");
    auto* top = topGo->AddComponent<Camera>();
    // The rect's y counts up from the bottom, while image rows count down, so the upper half is
    // rows 0 to 79.
    top->rect = {0, 0.5f, 1, 0.5f};  // upper half
    top->backgroundColor = {1, 1, 0, 1};
    top->depth = full->depth + 1;
    Image img = Render();
    EXPECT_TRUE(img.Is(45, 20, 255, 255, 0));
    EXPECT_TRUE(img.Is(45, 140, 0, 0, 255));

    // Paints one rect in screen pixels, with y down from the top left.
    struct Fill : Overlay {
        int order;
        Color color;
        RectF rect;
        Fill(int o, Color c, RectF r) : order(o), color(c), rect(r) {}
        int overlayOrder() const override { return order; }
        void RenderOverlay(RenderContext& ctx) override { ctx.FillRect(rect, color); }
    };
    Fill late(10, {1, 0, 1, 1}, {0, 0, 20, 20});
    Fill early(-10, {0, 1, 0, 1}, {0, 0, 40, 40});
    // Added in reverse of their order, so drawing in the sequence of AddOverlay would fail. Pixel
    // (5, 5) lies in both rects and must show the late one; (30, 30) lies only in the early one.
    RenderSystem::AddOverlay(&late);
    RenderSystem::AddOverlay(&early);
    img = Render();
    EXPECT_TRUE(img.Is(5, 5, 255, 0, 255));
    EXPECT_TRUE(img.Is(30, 30, 0, 255, 0));
    // The overlays live on this function's stack and are registered by address, so they must be
    // removed before it returns or the next Render would call dead objects.
    RenderSystem::RemoveOverlay(&late);
    RenderSystem::RemoveOverlay(&early);
    img = Render();
    EXPECT_TRUE(img.Is(5, 5, 255, 255, 0));

    // Disabling a camera stops it drawing; with none left the frame is black.
    top->SetEnabled(false);
    img = Render();
    EXPECT_TRUE(img.Is(45, 20, 0, 0, 255));
    // Deactivating the object has the same effect as disabling its camera component.
    full->gameObject()->SetActive(false);
    img = Render();
    EXPECT_TRUE(img.Is(45, 80, 0, 0, 0));
}

// A nested clip can only narrow the one around it. The rects span 10 to 50 and 30 to 130, which
// leaves 30 to 50 on both axes.
TEST_F(RenderFixture, ClipRectsNestAndPop) {
    MakeCamera({0, 0, 0, 1});
    struct Clipped : Overlay {
        int overlayOrder() const override { return 0; }
        void RenderOverlay(RenderContext& ctx) override {
            ctx.PushClipRect({10, 10, 40, 40});
            ctx.PushClipRect({30, 30, 100, 100});  // intersects to 30..50
            ctx.FillRect({0, 0, 90, 160}, {1, 0, 0, 1});
            ctx.PopClipRect();
            ctx.PopClipRect();
            // Lies outside both clips, so it shows only if the two pops restored the full screen.
            // Each push needs its own pop.
            ctx.FillRect({0, 150, 90, 10}, {0, 1, 0, 1});
        }
    } clipped;
    RenderSystem::AddOverlay(&clipped);
    Image img = Render();
    RenderSystem::RemoveOverlay(&clipped);
    EXPECT_TRUE(img.Is(40, 40, 255, 0, 0));
    // Inside the outer clip only; the next point, x = 55, is inside the inner one only. Both must
    // stay black.
    EXPECT_TRUE(img.Is(20, 20, 0, 0, 0));
    EXPECT_TRUE(img.Is(55, 40, 0, 0, 0));
    EXPECT_TRUE(img.Is(45, 155, 0, 255, 0));
}

TEST_F(RenderFixture, MinifiedSpritesSampleASmoothedCopy) {
    // A one-texel checkerboard drawn at a quarter of its size: skipping texels
    // would give pure black or white; the half-size levels average them to grey.
    MakeCamera({0, 0, 0, 1});
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &px[(y * 64 + x) * 4];
            // Neighbours along x and y always differ, so each 2 x 2 block holds two white and two
            // black texels and averages to about 128.
            p[0] = p[1] = p[2] = ((x + y) % 2) ? 255 : 0;
            p[3] = 255;
        }
    auto tex = Texture::FromRGBA(64, 64, px.data());
    // A quarter of the size needs at least the 64, 32 and 16 texel levels.
    EXPECT_GT(tex->levelCount(), 2);
    auto atlas = SpriteAtlas::Create("checker", tex, 64);
    Sprite s;
    s.name = "checker";
    s.rect = {0, 0, 64, 64};
    s.pixelsPerUnit = 64;  // 1 unit = 16 px on screen: a quarter
    auto* go = GameObject::Create("checker");
    go->AddComponent<SpriteRenderer>()->SetSprite(atlas->Add(s));
    Image img = Render();
    // Samples a 4 x 4 grid inside the 16 pixel square. The last argument is the tolerance, which
    // leaves room for filtering between levels.
    for (int y = 74; y < 86; y += 3)
        for (int x = 39; x < 51; x += 3) EXPECT_TRUE(img.Is(x, y, 128, 128, 128, 24)) << x << "," << y;
    // At full size the texels show as they are.
    go->transform()->SetLocalScale({4, 4, 1});
    img = Render();
    const std::uint8_t* a = img.at(45, 80);
    const std::uint8_t* b = img.at(46, 80);
    // Two adjacent pixels must be opposite extremes; either may be the white one, as that depends
    // on where the quad starts.
    EXPECT_TRUE((a[0] < 30 && b[0] > 225) || (a[0] > 225 && b[0] < 30));
}

// ---------------------------------------------------------------- materials

struct BlendCase {
    Color weights;
    // Multiplies the position before the textures are picked. Alpha 1.75 stands for position 2 +
    // 1.75 = 3.75, and 3.75 * 0.8 = 3 picks texture 3 alone.
    float positionScale;
    int first, second;
    // Share of the second texture, from 0 to 1.
    float t;
};

class BackgroundBlend : public ::testing::TestWithParam<BlendCase> {};

// The colour carries a position along the texture row, not a colour. Weights (0, 0.25, 0.75, 0)
// mean 1.75, so textures 1 and 2 mix with t = 0.75. A whole position names the same texture twice
// with t = 0.
TEST_P(BackgroundBlend, WeightsPickTheNeighbouringTextures) {
    const BlendCase c = GetParam();
    Material m(Material::Shader::BlendedBackground);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    // Five textures have indices 0 to 4, so the case that reaches 4 tests the very last one.
    for (int i = 0; i < 5; ++i) m.SetTexture("_BG0" + std::to_string(i), Texture::FromRGBA(1, 1, px));
    ASSERT_EQ(m.BackgroundTextureCount(), 5);
    m.SetColor("_Color", c.weights);
    // Left unset at 1, so those cases also check that a material without the value behaves as
    // scale 1.
    if (c.positionScale != 1) m.SetFloat("_PositionScale", c.positionScale);
    // Values no case expects, so an output that is never written fails.
    int a = -1, b = -1;
    float t = -1;
    m.BackgroundBlend(a, b, t);
    EXPECT_EQ(a, c.first);
    EXPECT_EQ(b, c.second);
    EXPECT_NEAR(t, c.t, 1e-4f);
}

// The sliders' ramp: (r0, g0 - b0, b0 - a0, a0) for a position x.
INSTANTIATE_TEST_SUITE_P(
    SliderRamp, BackgroundBlend,
    ::testing::Values(BlendCase{{1, 0, 0, 0}, 1, 0, 0, 0},        // first world, as the map starts
                      BlendCase{{0.5f, 0.5f, 0, 0}, 1, 0, 1, 0.5f},  // x = 0.5
                      BlendCase{{0, 1, 0, 0}, 1, 1, 1, 0},
                      BlendCase{{0, 0.25f, 0.75f, 0}, 1, 1, 2, 0.75f},
                      BlendCase{{0, 0, 1, 0}, 1, 2, 2, 0},
                      BlendCase{{0, 0, 0, 1}, 1, 3, 3, 0},
                      // World slider (caps of 5): x = 2.5 gives (0, -0.5, 1, 0.5); scale 0.8 maps 5 -> 4.
                      BlendCase{{0, -0.5f, 1, 0.5f}, 0.8f, 2, 2, 0},
                      BlendCase{{0, -3, 1, 3}, 0.8f, 4, 4, 0},
                      BlendCase{{0, -1.75f, 1, 1.75f}, 0.8f, 3, 3, 0}));

TEST_F(RenderFixture, BlendedBackgroundMaterialCrossFadesItsTextures) {
    MakeCamera({0, 0, 0, 1});
    auto mat = Material::Create(Material::Shader::BlendedBackground);
    const std::uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    mat->SetTexture("_BG00", Texture::FromRGBA(1, 1, red));
    mat->SetTexture("_BG01", Texture::FromRGBA(1, 1, blue));
    mat->SetColor("_Color", {1, 0, 0, 0});
    auto* go = GameObject::Create("bg");
    auto* mr = go->AddComponent<MeshRenderer>();
    // Twice the 10 units the camera sees in height, so the mesh fills the whole view.
    mr->size = {20, 20};
    mr->SetMaterial(mat);
    EXPECT_TRUE(Render().Is(45, 80, 255, 0, 0));
    // The renderer holds this same material, so a later change shows in the next Render without
    // setting it again.
    mat->SetColor("_Color", {0, 1, 0, 0});
    EXPECT_TRUE(Render().Is(45, 80, 0, 0, 255));
    mat->SetColor("_Color", {0.5f, 0.5f, 0, 0});
    // An even mix of red and blue gives 127.5 in each channel, hence the tolerance.
    EXPECT_TRUE(Render().Is(45, 80, 128, 0, 128, 12));
    // The weights come back as they were set, not normalised or clamped by drawing.
    EXPECT_EQ(mat->GetColor("_Color"), (Color{0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(Material().GetColor("_Color"), Color::white());
}

// The material colour multiplies the sprite, so white turns yellow. With alpha 0 nothing of it is
// left and the black background shows.
TEST_F(RenderFixture, MaterialColourTintsSpritesAndItsAlphaHidesTrails) {
    MakeCamera({0, 0, 0, 1});
    auto* go = GameObject::Create("tinted");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(SolidSprite(255, 255, 255));
    auto mat = Material::Create();
    mat->SetMainColor({1, 1, 0, 1});
    sr->SetMaterial(mat);
    EXPECT_TRUE(Render().Is(45, 80, 255, 255, 0));
    mat->SetColor("_Color", {1, 1, 1, 0});
    EXPECT_TRUE(Render().Is(45, 80, 0, 0, 0));
}

// ---------------------------------------------------------------- trails

TEST_F(RenderFixture, TrailRecordsMovementAndForgetsOldPoints) {
    MakeCamera({0, 0, 0, 1});
    auto* go = GameObject::Create("hand");
    // The argument is the most points the trail can hold.
    auto* trail = go->AddComponent<TrailRenderer>(8);
    trail->time = 0.5f;
    trail->startWidth = trail->endWidth = 1.0f;
    trail->startColor = trail->endColor = {1, 0, 0, 1};
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i <= 10; ++i) {
        // Eleven positions 0.4 apart, from x = -2 to 2, each farther than minVertexDistance from
        // the last. They take 11 / 60 = 0.18 s, less than time, so only the capacity limits the
        // count.
        go->transform()->SetPosition({-2.0f + 0.4f * i, 0, 0});
        rt->Frame(1.0f / 60);
    }
    EXPECT_EQ(trail->positionCount(), 8);  // capacity bounds it
    // The newest point has the highest index.
    EXPECT_NEAR(trail->GetPosition(7).x, 2.0f, 1e-4f);
    Image img = Render();
    EXPECT_TRUE(img.Is(45 + 16, 80, 255, 0, 0));  // x = 1 lies on the ribbon
    // One unit above the line; the ribbon is 1 unit wide and so reaches only half a unit, 8
    // pixels, to each side.
    EXPECT_TRUE(img.Is(45 + 16, 80 - 16, 0, 0, 0));

    // Standing still: no new points; after `time` every point is gone.
    for (int i = 0; i < 40; ++i) rt->Frame(1.0f / 60);
    // While emitting, one point at the resting place may remain, so 0 is demanded only after
    // emitting is off.
    EXPECT_LE(trail->positionCount(), 1);
    trail->emitting = false;
    rt->Frame(1.0f / 60);
    for (int i = 0; i < 40; ++i) rt->Frame(1.0f / 60);
    EXPECT_EQ(trail->positionCount(), 0);

    trail->emitting = true;
    go->transform()->SetPosition({0, 0, 0});
    rt->Frame(1.0f / 60);
    go->transform()->SetPosition({1, 0, 0});
    rt->Frame(1.0f / 60);
    // Only the two new places count; the stop at x = 2 before emitting was switched on again must
    // not be joined to them.
    EXPECT_EQ(trail->positionCount(), 2);
    // Takes effect at once, with no Frame in between.
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);

    // Pairs of position and colour. At 0.25, halfway between the keys at 0 and 0.5, red and green
    // mix evenly. Both startColor and endColor are red, so the green shows that the gradient takes
    // their place.
    trail->colorGradient = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 0}}};
    EXPECT_EQ(trail->EvaluateColor(0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(trail->EvaluateColor(0.25f), (Color{0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(trail->EvaluateColor(1), (Color{0, 0, 1, 0}));
}

// ---------------------------------------------------------------- platform

TEST(HeadlessPlatform, FixedFrameTimeScreenSizeAndScreenshot) {
    // Set before Init, because SDL chooses its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Runtime rt;
    auto platform = CreateHeadlessPlatform();
    PlatformConfig cfg;
    cfg.headless = true;
    cfg.width = 72;
    cfg.height = 128;
    cfg.headlessFrameTime = 0.025f;
    ASSERT_TRUE(platform->Init(cfg));
    EXPECT_TRUE(platform->IsHeadless());
    EXPECT_EQ(Screen::width(), 72);
    EXPECT_EQ(Screen::height(), 128);
    EXPECT_FLOAT_EQ(platform->NextFrameDelta(), 0.025f);
    EXPECT_TRUE(platform->PumpEvents());
    // No camera exists yet; drawing an empty scene has to work too.
    platform->RenderFrame();

    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = {0, 1, 0, 1};
    const auto png = std::filesystem::temp_directory_path() /
                     ("lucha_headless_shot_" + std::to_string(::getpid())) / "shot.png";
    // The test does not create the parent folder, so saving must do it.
    ASSERT_TRUE(platform->SaveScreenshot(png));
    auto tex = Texture::Load(png);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 72);
    EXPECT_EQ(tex->height(), 128);
    // Pixel (36, 64), the middle of the 72 x 128 image: 64 full rows plus 36 pixels, 4 bytes each.
    const std::uint8_t* p = tex->pixels() + (64 * 72 + 36) * 4;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 0);
    std::filesystem::remove_all(png.parent_path());

    LogCapture cap;
    // No folder can be created under /proc, so this fails whatever rights the test runs with.
    EXPECT_FALSE(platform->SaveScreenshot("/proc/no/such/dir/shot.png"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Screenshot"));
    // Init changed the shared screen size to 72 x 128; put it back for the tests that follow.
    Screen::SetSize(540, 960);
}

TEST(Textures, RefuseBadInputAndReuploadAfterChanges) {
    LogCapture cap;
    // A width of 0 is turned down, giving null.
    EXPECT_EQ(Texture::FromRGBA(0, 4, nullptr), nullptr);
    EXPECT_EQ(Texture::Load("/no/such/file.png"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Texture"));
    auto soft = Texture::SoftCircle(32);
    ASSERT_TRUE(soft);
    // Texel (16, 16) of 32 x 32; byte 3 is alpha, which falls from near opaque in the middle to
    // clear at the corner.
    const std::uint8_t* centre = soft->pixels() + (16 * 32 + 16) * 4;
    const std::uint8_t* corner = soft->pixels();
    EXPECT_GT(centre[3], 240);
    EXPECT_EQ(corner[3], 0);
    EXPECT_NE(soft->NativeHandle(), nullptr);
    const std::uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Shrinks the texture from 32 x 32 to 2 x 1, so a handle made for the old size no longer fits.
    // The centre and corner pointers refer to the old pixels and must not be read from here on.
    soft->SetPixels(2, 1, px);
    EXPECT_EQ(soft->width(), 2);
    EXPECT_NE(soft->NativeHandle(), nullptr);
}

}  // namespace
