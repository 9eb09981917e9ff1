/*
 * Checks that anchors, pivots, offsets and canvas scaling give the right screen rectangles, and
 * that these hold after a resize or a change of parent. Sizes are set in canvas units and mostly
 * checked in pixels, with the screen width divided by the 320-unit reference width as the factor
 * between them. A layout pass, forced or run by a frame, brings the rectangles up to date after
 * the canvas or screen changes.
 */
#include <array>

#include "UiFixture.h"

using engine::Vector2;
using engine::ui::RectTransform;

namespace {

using LayoutUiTest = uitest::UiTest;

// TEST_P needs a fixture with WithParamInterface, here carrying a width and height in pixels; the
// TEST_F tests use the plain alias above.
class LayoutTest : public uitest::UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LayoutTest, AnchorsPivotAndStretchUnderTheScaler) {
    auto [w, h] = GetParam();
    engine::Screen::SetSize(w, h);
    auto* canvasGo = MakeCanvas();
    auto* canvas = canvasGo->GetComponent<engine::ui::Canvas>();
    canvas->UpdateCanvasLayout(true);
    const float scale = static_cast<float>(w) / 320.0f;  // match width
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), scale);
    auto* root = canvas->rectTransform();
    // The width is 320 on both screens but the height follows the screen's shape: 960 / 1.6875 =
    // 568.9 and 2340 / 3.375 = 693.3. The expected boxes are therefore written in terms of cw and
    // ch.
    const float cw = root->rect().width, ch = root->rect().height;
    EXPECT_NEAR(cw, 320, 1e-3);
    EXPECT_NEAR(ch, static_cast<float>(h) / scale, 1e-3);

    auto make = [&](const char* name) {
        return static_cast<RectTransform*>(engine::ui::CreateUIObject(name, root)->transform());
    };
    auto expectBox = [&](RectTransform* rt, float x0, float y0, float x1, float y1) {
        engine::ui::Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.xMin(), x0 * scale, 0.01f) << rt->gameObject()->name();
        EXPECT_NEAR(r.yMin(), y0 * scale, 0.01f) << rt->gameObject()->name();
        EXPECT_NEAR(r.xMax(), x1 * scale, 0.01f) << rt->gameObject()->name();
        EXPECT_NEAR(r.yMax(), y1 * scale, 0.01f) << rt->gameObject()->name();
    };

    // Centred box, 100 x 50, moved right by 10.
    auto* centre = make("Centre");
    centre->SetSizeDelta({100, 50});
    centre->SetAnchoredPosition({10, 0});
    expectBox(centre, cw / 2 - 40, ch / 2 - 25, cw / 2 + 60, ch / 2 + 25);

    // Top-right corner anchor with a top-right pivot, inset 5 units.
    auto* corner = make("Corner");
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({40, 30});
    corner->SetAnchoredPosition({-5, -5});
    expectBox(corner, cw - 45, ch - 35, cw - 5, ch - 5);

    // Stretch with insets: follows the canvas's height on every screen.
    auto* stretch = make("Stretch");
    stretch->Stretch(10, 20, 30, 40);
    expectBox(stretch, 10, 20, cw - 30, ch - 40);
    EXPECT_EQ(stretch->offsetMin(), Vector2(10, 20));
    // Offsets are measured from the parent's own corners, so insets at the right and top come out
    // negative.
    EXPECT_EQ(stretch->offsetMax(), Vector2(-30, -40));

    // Bottom strip stretched horizontally, fixed height, pivot bottom.
    auto* strip = make("Strip");
    strip->SetAnchors({0, 0}, {1, 0});
    strip->SetPivot({0.5f, 0});
    // With horizontally spread anchors a width delta of 0 means the parent's full width; the
    // vertical anchors coincide, so 60 is the height itself.
    strip->SetSizeDelta({0, 60});
    strip->SetAnchoredPosition({0, 0});
    expectBox(strip, 0, 0, cw, 60);

    // A child of the stretched box, anchored to its left-middle.
    auto* child = static_cast<RectTransform*>(engine::ui::CreateUIObject("Child", stretch)->transform());
    child->SetAnchors({0, 0.5f}, {0, 0.5f});
    child->SetPivot({0, 0.5f});
    child->SetSizeDelta({20, 20});
    float midY = 20 + (ch - 60) / 2;
    expectBox(child, 10, midY - 10, 30, midY + 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 2340}));

TEST_F(LayoutUiTest, ScreenResizeRelaysOutStretchedChildren) {
    auto* root = MakeCanvas()->GetComponent<engine::ui::Canvas>()->rectTransform();
    auto* rt = static_cast<RectTransform*>(engine::ui::CreateUIObject("Full", root)->transform());
    rt->Stretch();
    auto* top = static_cast<RectTransform*>(engine::ui::CreateUIObject("Top", rt)->transform());
    top->SetAnchors({0.5f, 1}, {0.5f, 1});
    top->SetPivot({0.5f, 1});
    top->SetSizeDelta({10, 10});
    Frame();
    EXPECT_NEAR(top->ScreenRect().yMax(), 960, 0.01f);
    // Nothing is marked for layout by hand: the next frame has to notice the new size and pass it
    // through Full to Top.
    engine::Screen::SetSize(720, 1600);
    Frame();
    EXPECT_NEAR(top->ScreenRect().yMax(), 1600, 0.01f);
    EXPECT_NEAR(top->ScreenRect().center().x, 360, 0.01f);
}

TEST_F(LayoutUiTest, ScalerMatchModes) {
    engine::ui::CanvasScaler s;
    EXPECT_FLOAT_EQ(s.ComputeScale(640, 1136), 2.0f);
    // The reference size is 320 x 568. Matching the height alone uses 568 / 568 = 1; halfway, the
    // ratios 2 and 1 give the square root of 2 x 1.
    s.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(s.ComputeScale(568, 568), 1.0f);
    s.matchWidthOrHeight = 0.5f;  // geometric mean of the two ratios
    EXPECT_NEAR(s.ComputeScale(640, 568), std::sqrt(2.0f), 1e-5);
    s.uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3;
    EXPECT_FLOAT_EQ(s.ComputeScale(1, 1), 3.0f);
}

TEST_F(LayoutUiTest, PlainTransformMovesBecomeAnchoredPosition) {
    auto* root = MakeCanvas()->GetComponent<engine::ui::Canvas>()->rectTransform();
    auto* rt = static_cast<RectTransform*>(engine::ui::CreateUIObject("Box", root)->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({50, 60});
    const float scale = 540.0f / 320.0f;
    EXPECT_NEAR(rt->position().x, 50 * scale, 1e-3);
    // Moving in screen pixels through the plain Transform API.
    rt->SetPosition({270, 480, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 270 / scale, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, 480 / scale, 1e-3);
    Frame();  // the canvas's layout pass keeps it there
    EXPECT_NEAR(rt->position().x, 270, 1e-3);
    // Reparenting keeps the world position by default.
    auto* other = static_cast<RectTransform*>(engine::ui::CreateUIObject("Other", root)->transform());
    other->SetSizeDelta({100, 100});
    other->SetAnchoredPosition({-50, 0});
    // The same screen point is a different offset from the new parent, so the anchored position
    // must be worked out again here.
    rt->SetParent(other);
    Frame();
    EXPECT_NEAR(rt->position().x, 270, 1e-3);
    EXPECT_NEAR(rt->position().y, 480, 1e-3);
}

}  // namespace
