#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextRuns.h"

using engine::Color;
using engine::Vector2;
using namespace engine::ui;

namespace {

// Renders the UI offscreen at the screen size and answers pixel questions.
class UiRender : public uitest::UiTest {
protected:
    // Runs the frame before drawing, so that changes made since the last call are laid out and
    // updated before the picture is taken. The size comes back with the pixels, and At and Count
    // depend on it.
    void Render() {
        Frame();
        ASSERT_TRUE(engine::RenderDevice::RenderOffscreen(pixels, width, height));
    }
    // Flips y, because the buffer's first row is the top of the screen while UI coordinates grow
    // upwards: with a height of 960, yUp 0 reads row 959. There is no range check, so x and yUp
    // must lie on the screen. The pointer goes into the buffer that Render refills, so fetch it
    // again after each Render.
    const std::uint8_t* At(int x, int yUp) const {
        return &pixels[(static_cast<size_t>(height - 1 - yUp) * width + x) * 4];
    }
    // Pixels inside the screen box [x0,x1) x [y0,y1) (y up) that pass `test`.
    template <class F>
    int Count(F test, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        // A negative upper bound stands for the screen edge, since a default argument cannot name
        // a member. An empty or reversed box counts 0.
        if (x1 < 0) x1 = width;
        if (y1 < 0) y1 = height;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
    // All three channels must be bright, so white passes while pure red, green or blue does not.
    // Alpha is ignored.
    static bool Lit(const std::uint8_t* p) { return p[0] > 128 && p[1] > 128 && p[2] > 128; }

    // Four bytes per pixel, top row first, replaced by each Render.
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

// Draws one white square with several fill settings and checks each picture three ways: the lit
// share of the area, a box that must be entirely lit and a box that must be entirely dark. The
// share alone would not notice a fill that starts from the wrong side.
TEST_F(UiRender, FillsCoverTheExpectedShare) {
    auto* c = MakeCanvas();
    Image* img = AddImage(c->transform(), "Fill", {}, {200, 200});
    img->type = Image::Type::Filled;
    // The square in screen pixels.
    Rect box = img->rectTransform()->ScreenRect();
    // Whole pixels inside the square (its edges fall mid-pixel).
    const int x0 = static_cast<int>(std::ceil(box.xMin())), x1 = static_cast<int>(std::floor(box.xMax()));
    // The 200-unit square is 337.5 pixels wide, so it spans x 101.25 to 438.75 and y 311.25 to
    // 648.75. Rounding inwards gives 102 to 438 and 312 to 648, which leaves out the partly
    // covered edge pixels.
    const int y0 = static_cast<int>(std::ceil(box.yMin())), y1 = static_cast<int>(std::floor(box.yMax()));
    // The midlines, 270 and 480 here. The boxes below stay 2 pixels away from them, so the exact
    // pixel where a fill ends does not decide a case.
    const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    const float area = box.width * box.height;

    // The meaning of origin depends on the method: 0 is left and 1 right for horizontal, 1 is top
    // for vertical, and for radial 0 is bottom, 2 top and 3 left.
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // The quadrant (or half) that must be fully lit, and the one that must be dark.
        int litX0, litY0, litX1, litY1, darkX0, darkY0, darkX1, darkY1;
    };
    // The boxes follow from the sweep. A quarter from the right fills from about x 354.4, so its
    // lit box starts at 438 - 84 + 2 = 356. Three quarters clockwise from the left pass over the
    // top, the right and then the lower right, which leaves only the lower left quadrant dark.
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.5f, x0, y0, xm - 2, y1, xm + 2, y0, x1, y1},
        {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, x1 - (x1 - x0) / 4 + 2, y0, x1, y1,
         x0, y0, xm, y1},
        {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.5f, x0, ym + 2, x1, y1, x0, y0, x1, ym - 2},
        {"radial from the top, clockwise", Image::FillMethod::Radial360, 2, true, 0.25f, xm + 2, ym + 2, x1, y1, x0, y0,
         xm - 2, y1},
        {"radial from the bottom, clockwise", Image::FillMethod::Radial360, 0, true, 0.5f, x0, y0, xm - 2, y1, xm + 2, y0,
         x1, y1},
        {"radial from the bottom, anticlockwise", Image::FillMethod::Radial360, 0, false, 0.5f, xm + 2, y0, x1, y1, x0,
         y0, xm - 2, y1},
        {"radial three quarters from the left", Image::FillMethod::Radial360, 3, true, 0.75f, x0, ym + 2, x1, y1, x0, y0,
         xm - 2, ym - 2},
    };
    // All four fill fields are set in each pass, so no case inherits a setting from the one
    // before.
    for (const Case& k : cases) {
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->fillClockwise = k.clockwise;
        img->fillAmount = k.amount;
        Render();
        int lit = Count(Lit);
        // The tolerance of 0.02 is about 2,280 of the square's 113,906 pixels, room for the cut
        // edges along the outline and the fill boundary.
        EXPECT_NEAR(lit / area, k.amount, 0.02) << k.what;
        int litArea = (k.litX1 - k.litX0) * (k.litY1 - k.litY0);
        // Exact equality works because the box lies wholly inside the filled part; a single dark
        // pixel in it fails the case.
        EXPECT_EQ(Count(Lit, k.litX0, k.litY0, k.litX1, k.litY1), litArea) << k.what;
        EXPECT_EQ(Count(Lit, k.darkX0, k.darkY0, k.darkX1, k.darkY1), 0) << k.what;
    }
    // The last case's radial method is still set, so this checks that a zero amount draws no
    // sliver at the origin.
    img->fillAmount = 0;
    Render();
    EXPECT_EQ(Count(Lit), 0);
}

// Takes one Image through three stages: a sliced sprite, a plain white box under a half
// transparent group, and a hidden mask over a larger child. Each stage undoes what would disturb
// the next, so their order matters.
TEST_F(UiRender, NineSliceKeepsBordersAndGroupsFadeAndMasksClip) {
    // 8 x 8: a 2-pixel red frame around green.
    std::vector<std::uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Leaves the 4 x 4 middle, x and y from 2 to 5, green.
            bool edge = x < 2 || y < 2 || x >= 6 || y >= 6;
            std::uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = edge ? 255 : 0;
            p[1] = edge ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    engine::Sprite sprite;
    sprite.texture = engine::Texture::FromRGBA(8, 8, px.data(), "frame");
    // Point filtering keeps red and green from blending where they meet, which the strict colour
    // thresholds below rely on.
    sprite.texture->SetFilter(engine::Texture::Filter::Point);
    sprite.rect = {0, 0, 8, 8};
    sprite.pixelsPerUnit = 50;  // 2 canvas units per sprite pixel at the reference 100
    sprite.border = {2, 2, 2, 2};

    auto* c = MakeCanvas();
    Image* img = AddImage(c->transform(), "Panel", {}, {200, 100});
    img->sprite = &sprite;
    img->type = Image::Type::Sliced;
    Render();
    Rect box = img->rectTransform()->ScreenRect();
    const float scale = 540.0f / 320.0f;
    // 4 units at 1.6875 pixels each make a border of 6.75 pixels.
    const float border = 2 * 2 * scale;  // 2 sprite pixels = 4 canvas units
    auto red = [](const std::uint8_t* p) { return p[0] > 200 && p[1] < 50; };
    auto green = [](const std::uint8_t* p) { return p[1] > 200 && p[0] < 50; };
    const int cx = static_cast<int>(box.center().x), cy = static_cast<int>(box.center().y);
    EXPECT_TRUE(green(At(cx, cy)));
    // The left border keeps its width on a wide panel: red just inside it, green past it.
    EXPECT_TRUE(red(At(static_cast<int>(box.xMin() + border * 0.5f), cy)));
    // With the left edge at 101.25 this samples x 110. Had the whole sprite been stretched, the
    // red frame would be a quarter of the panel, about 84 pixels wide, and would cover this point.
    EXPECT_TRUE(green(At(static_cast<int>(box.xMin() + border + 2), cy)));
    EXPECT_TRUE(red(At(cx, static_cast<int>(box.yMax() - border * 0.5f))));
    EXPECT_TRUE(green(At(cx, static_cast<int>(box.yMax() - border - 2))));

    // A canvas group's alpha fades the whole subtree.
    img->type = Image::Type::Simple;
    // Without a sprite the Image is a plain white box, so the fade can be read from a single
    // channel: half of 255 over black is about 128.
    img->sprite = nullptr;
    img->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Render();
    EXPECT_NEAR(At(cx, cy)[0], 128, 3);

    // A mask clips a child larger than itself.
    img->gameObject()->GetComponent<CanvasGroup>()->alpha = 1;
    // Hides the mask's own white box while it goes on clipping its children.
    img->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* child = AddImage(img->transform(), "Wide", {}, {300, 300});
    // Blue tells the child apart from the white mask graphic, so the two can be counted
    // separately.
    child->color = {0, 0, 1, 1};
    Render();
    auto blue = [](const std::uint8_t* p) { return p[2] > 200 && p[0] < 50; };
    const int inside = Count(blue, static_cast<int>(box.xMin()) + 1, static_cast<int>(box.yMin()) + 1,
                             static_cast<int>(box.xMax()) - 1, static_cast<int>(box.yMax()) - 1);
    EXPECT_GT(inside, 0);
    // The clipped child should cover the mask's area, 337.5 x 168.75 or about 56,950 pixels, give
    // or take one pixel along the outline. Unclipped it would cover about 256,000.
    EXPECT_NEAR(Count(blue), box.width * box.height, box.width * 2 + box.height * 2 + 4);
    EXPECT_EQ(Count(Lit), 0) << "the mask graphic is hidden";
}

// Draws the same figure from an untrimmed and a trimmed sprite and compares where the green block
// lands. The trimmed sprite must take up the whole sprite's space, with only its kept part drawn.
TEST_F(UiRender, ATrimmedSpriteDrawsWhereItsWholeSpriteWould) {
    // 16 x 32, clear but for a green block at x 10..13, y 4..11 (from the top),
    // drawn large so a misplaced trim shows as several texels.
    std::vector<std::uint8_t> px(16 * 32 * 4, 0);
    for (int y = 4; y < 12; ++y)
        for (int x = 10; x < 14; ++x) {
            std::uint8_t* p = &px[(y * 16 + x) * 4];
            p[1] = p[3] = 255;
        }
    auto texture = engine::Texture::FromRGBA(16, 32, px.data(), "figure");
    texture->SetFilter(engine::Texture::Filter::Point);
    engine::Sprite whole;
    whole.texture = texture;
    whole.rect = {0, 0, 16, 32};
    whole.pixelsPerUnit = 50;
    engine::Sprite trimmed = whole;
    trimmed.rect = {8, 3, 7, 10};   // one clear pixel kept round the block
    // Trim and rect must add up to the whole sprite: 8 + 7 + 1 = 16 across and 3 + 10 + 19 = 32
    // down. The rect's y counts from the top, so the bottom trim is 32 - (3 + 10) = 19.
    trimmed.trim = {8, 19, 1, 3};  // left, bottom, right, top

    auto* c = MakeCanvas();
    Image* img = AddImage(c->transform(), "Figure", {}, {200, 100});
    // The whole 16 x 32 shape fits the 200 x 100 box as 50 x 100 units, about 5.3 pixels per
    // texel. Fitting the 7 x 10 rect instead would draw the block more than three times too large.
    img->preserveAspect = true;  // by the whole sprite's shape
    // Finds the extent of the green pixels in the last rendered picture. Width and height are last
    // minus first, one less than the pixel count, and with no green at all they are hugely
    // negative, which the ASSERT_GT below catches.
    auto greenBox = [&] {
        Rect box{1e9f, 1e9f, 0, 0};
        float x1 = -1, y1 = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (const std::uint8_t* p = At(x, y); p[1] > 200 && p[0] < 50) {
                    box.x = std::min(box.x, static_cast<float>(x));
                    box.y = std::min(box.y, static_cast<float>(y));
                    x1 = std::max(x1, static_cast<float>(x));
                    y1 = std::max(y1, static_cast<float>(y));
                }
        box.width = x1 - box.x;
        box.height = y1 - box.y;
        return box;
    };
    // Fitted goes first because SetNativeSize replaces the 200 x 100 size that the fitted case
    // needs.
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native size" : "fitted");
        img->sprite = &whole;
        if (native) img->SetNativeSize();
        Render();
        const Rect expected = greenBox();
        ASSERT_GT(expected.width, 0);
        img->sprite = &trimmed;
        // Sized again for the trimmed sprite, so that its own native size is tested and not the
        // one left by the whole sprite.
        if (native) img->SetNativeSize();
        Render();
        const Rect drawn = greenBox();
        // Within a texel: the software renderer rounds texels by where a quad starts.
        const float texel = expected.width / 4 + 1;
        // The block is 4 texels wide, so a quarter of its width is one texel, and the extra pixel
        // covers the rounding of the measured box.
        EXPECT_NEAR(drawn.x, expected.x, texel);
        EXPECT_NEAR(drawn.y, expected.y, texel);
        EXPECT_NEAR(drawn.width, expected.width, texel);
        EXPECT_NEAR(drawn.height, expected.height, texel);
    }
}

TEST_F(UiRender, TextDrawsPixelsAndIsBuiltOnce) {
    auto* c = MakeCanvas();
    auto* go = CreateUIObject("Label", c->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({300, 80});
    auto* text = go->AddComponent<Text>();
    text->text = "LUCHA 123";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    const int lit = Count(Lit);
    EXPECT_GT(lit, 500) << "the glyphs show";
    Rect box = text->rectTransform()->ScreenRect();
    // Equal counts mean no lit pixel lies outside the rectangle. The + 1 is needed because the
    // casts truncate and the upper bounds are exclusive: a right edge at 523.125 must still
    // include pixel 523.
    EXPECT_EQ(lit, Count(Lit, static_cast<int>(box.xMin()), static_cast<int>(box.yMin()), static_cast<int>(box.xMax()) + 1,
                         static_cast<int>(box.yMax()) + 1))
        << "centred inside its rectangle";

    // The counter is static, so the test compares against a value taken after the first build and
    // not against a fixed number.
    const auto builds = Text::TextureBuilds();
    Render();
    EXPECT_EQ(Text::TextureBuilds(), builds) << "a second frame reuses the texture";
    text->color = {1, 0, 0, 1};
    Render();
    EXPECT_EQ(Text::TextureBuilds(), builds) << "colour is a tint, not a rebuild";
    auto red = [](const std::uint8_t* p) { return p[0] > 128 && p[1] < 60; };
    EXPECT_GT(Count(red), 500);
    text->text = "LUCHA 1234";
    Render();
    // Exactly one more build: new text needs a new texture, and the earlier colour change must not
    // have left one pending.
    EXPECT_EQ(Text::TextureBuilds(), builds + 1);

    // An outline adds coloured pixels around the glyphs without a rebuild.
    text->color = {1, 1, 1, 1};
    auto* outline = go->AddComponent<Outline>();
    outline->effectColor = {0, 0, 1, 1};
    outline->effectDistance = {2, -2};
    Render();
    EXPECT_EQ(Text::TextureBuilds(), builds + 1);
    auto blue = [](const std::uint8_t* p) { return p[2] > 128 && p[0] < 60; };
    EXPECT_GT(Count(blue), 300);
    EXPECT_GT(Count(Lit), 300) << "the text stays on top of its outline";
}

// Names come in every script: what the display font lacks is drawn from a
// fallback, and right-to-left words read from the right.
TEST_F(UiRender, OtherScriptsAndEmojiAreDrawnAndArabicReadsFromTheRight) {
    auto* c = MakeCanvas();
    auto* go = CreateUIObject("Label", c->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({300, 80});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"Arabic", "\u0645\u0631\u062d\u0628\u0627"},
        {"Hebrew", "\u05e9\u05dc\u05d5\u05dd"},
        {"Cyrillic", "\u0416\u0443\u0436\u0430"},
        {"Devanagari", "\u0928\u092e\u0938\u094d\u0924\u0947"},
        {"emoji", "\U0001F600\U0001F4AA"},
    };
    for (const auto& k : cases) {
        text->text = k.text;
        Render();
        EXPECT_GT(Count(Lit), 300) << k.name << " is drawn";
        EXPECT_TRUE(Text::CanDraw(nullptr, k.text)) << k.name;
    }
    EXPECT_FALSE(Text::CanDraw(nullptr, "\u6f22")) << "no font here has this ideograph";

    // An alef, a space, then joined meems, and the same the other way round:
    // read from the right, the first text has the heavy meems on its left,
    // the second on its right.
    const Rect box = text->rectTransform()->ScreenRect();
    const int third = static_cast<int>(box.width / 3);
    auto sides = [&](const char* s) {
        text->text = s;
        Render();
        return std::pair{Count(Lit, static_cast<int>(box.xMin()), 0, static_cast<int>(box.xMin()) + third, height),
                         Count(Lit, static_cast<int>(box.xMax()) - third, 0, static_cast<int>(box.xMax()) + 1, height)};
    };
    const auto [alefFirstLeft, alefFirstRight] = sides("\u0627 \u0645\u0645\u0645\u0645\u0645");
    const auto [alefLastLeft, alefLastRight] = sides("\u0645\u0645\u0645\u0645\u0645 \u0627");
    EXPECT_GT(alefFirstLeft, alefLastLeft);
    EXPECT_LT(alefFirstRight, alefLastRight);
}

TEST(TextRunsTest, MixedLinesAreOrderedAsTheyRead) {
    engine::ui::Font* font = engine::ui::Font::Default();
    ASSERT_NE(font, nullptr);
    const std::string arabic = "\u0645\u0631\u062d\u0628\u0627";
    // Arabic's letters in the order they stand on the screen, left to right.
    const std::string shownArabic = "\u0627\u0628\u062d\u0631\u0645";
    struct Case {
        std::string text;
        std::string visual;
    } cases[] = {
        {"Ana 2", "Ana 2"},
        // A left-to-right line: the Arabic word and the number after it read right to left together.
        {"Ana " + arabic + " 2", "Ana 2 " + shownArabic},
        // A right-to-left line: the Latin name and the number keep their own order.
        {arabic + " 2 Ana", "Ana 2 " + shownArabic},
        {arabic + " 12", "12 " + shownArabic},
    };
    // The line as it reads on the screen, left to right, one character at a time.
    auto reversed = [](const std::string& utf8) {
        std::vector<std::string> cps;
        for (size_t i = 0, n = 0; i < utf8.size(); i += n) {
            engine::ui::DecodeUtf8(utf8, i, n);
            cps.push_back(utf8.substr(i, n));
        }
        std::string out;
        for (auto it = cps.rbegin(); it != cps.rend(); ++it) out += *it;
        return out;
    };
    engine::ui::TextRuns runs;
    for (const auto& k : cases) {
        runs.Shape(*font, 24, k.text, 0, k.text.size());
        std::string shown;
        for (const auto& r : runs.runs()) {
            const std::string piece = k.text.substr(r.start, r.length);
            shown += r.rightToLeft ? reversed(piece) : piece;
        }
        EXPECT_EQ(shown, k.visual) << k.text;
    }
}

TEST_F(UiRender, TextWrapsAlignsAndFitsBest) {
    auto* c = MakeCanvas();
    auto* go = CreateUIObject("Label", c->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta({120, 200});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->text = "one two three four five six";
    Frame();
    float wrappedH = text->preferredHeight();
    EXPECT_LE(text->preferredWidth(), 120.5f);
    // No frame runs between this change and the next reads, so the preferred sizes have to follow
    // the wrap mode at once.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    float singleH = text->preferredHeight();
    EXPECT_GT(text->preferredWidth(), 120);
    EXPECT_GE(wrappedH, singleH * 2.5f) << "wrapping makes several lines";

    // Best fit picks the largest size whose wrapped text fits.
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 8;
    text->resizeTextMaxSize = 60;
    rt->SetSizeDelta({120, 40});
    // Rebuilds directly, so the chosen size can be read without running a frame.
    text->Rebuild();
    int fitted = text->renderedFontSize();
    EXPECT_GE(fitted, 8);
    // At size 20 the text wraps to several lines, too tall for 40 units, so a smaller size has to
    // be chosen.
    EXPECT_LT(fitted, 20);
    EXPECT_LE(text->preferredHeight(), 40.5f);
    rt->SetSizeDelta({400, 300});
    text->Rebuild();
    EXPECT_GT(text->renderedFontSize(), fitted);
}

}  // namespace

namespace {

// Red is created first but has the higher order, so creation order alone would put green on top
// and fail the first check.
TEST_F(UiRender, CanvasOrderAndEnabledFlagDecideWhatShows) {
    auto* red = MakeCanvas("Red", 2);
    auto* green = MakeCanvas("Green", 1);
    AddImage(red->transform(), "R", {}, {100, 100})->color = {1, 0, 0, 1};
    AddImage(green->transform(), "G", {}, {100, 100})->color = {0, 1, 0, 1};
    const Vector2 centre = ScreenAt({});
    // Calls At anew on each use, because a kept pointer would refer to the buffer of an earlier
    // Render.
    auto pixel = [&] { return At(static_cast<int>(centre.x), static_cast<int>(centre.y)); };
    Render();
    EXPECT_GT(pixel()[0], 200) << "the higher order draws on top";
    green->GetComponent<Canvas>()->sortingOrder = 3;
    Render();
    EXPECT_GT(pixel()[1], 200);
    // Green still has the higher order, 3 against 2, so red can show only if the disabled canvas
    // is skipped.
    green->GetComponent<Canvas>()->SetEnabled(false);
    Render();
    EXPECT_GT(pixel()[0], 200) << "a disabled canvas is not drawn";
    // Switches off the object and not just its canvas component. With green still disabled,
    // nothing is left to draw and both channels must be dark.
    red->SetActive(false);
    Render();
    EXPECT_LT(pixel()[0], 20);
    EXPECT_LT(pixel()[1], 20);
}

}  // namespace
