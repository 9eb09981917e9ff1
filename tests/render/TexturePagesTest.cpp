#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/PackedImage.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePages.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Adds one for each captured line at Error level; the comparison yields a bool, which counts as 0
// or 1. Callers compare totals before and after a step to prove that the step logged no further
// error.
int Errors(const LogCapture& cap) {
    int n = 0;
    for (const auto& l : cap.Lines()) n += l.level == LogLevel::Error;
    return n;
}

// An atlas of a shared page (red) and two world pages (green, blue), each
// 32 x 16 with one sprite, written in the packed page format.
class PagedAtlas : public rendertest::RenderFixture {
protected:
    // The process id and the test name together keep runs in parallel from sharing files. The
    // initialiser can ask for the current test because gtest constructs a fixture object for each
    // test while that test is the running one.
    fs::path dir = fs::temp_directory_path() / ("lucha_pages_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        RenderFixture::SetUp();
        fs::create_directories(dir);
        // Page i is filled with colour i, so a pixel read back tells which page it came from: 255
        // in the green byte can only be p1.
        const std::uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (int i = 0; i < 3; ++i) WritePage("p" + std::to_string(i) + ".ltx", colours[i]);
        // Page 0 has no world and is therefore shared. Sprite w1 begins at x 16 so that its left
        // texture coordinate is not zero and can be checked. The stream is a temporary, so the
        // file is flushed and closed at the end of this statement, before a test loads it.
        std::ofstream(dir / "a.json") << R"({"pixelsPerUnit":16,"pages":[
            {"image":"p0.ltx","width":32,"height":16},
            {"image":"p1.ltx","width":32,"height":16,"world":1},
            {"image":"p2.ltx","width":32,"height":16,"world":2}],
          "sprites":{"shared":{"page":0,"x":0,"y":0,"w":16,"h":16},
                     "w1":{"page":1,"x":16,"y":0,"w":16,"h":16},
                     "w2":{"page":2,"x":0,"y":0,"w":16,"h":16}}})";
    }
    void TearDown() override {
        fs::remove_all(dir);
        RenderFixture::TearDown();
    }
    // Writes a page of one opaque colour, four bytes to a pixel in red, green, blue, alpha order.
    // The ASSERT returns from this helper only; a caller carries on after a failed write, though
    // the test is marked as failed.
    void WritePage(const std::string& name, const std::uint8_t rgb[3], int w = 32, int h = 16) {
        std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = rgb[0];
            px[i + 1] = rgb[1];
            px[i + 2] = rgb[2];
            px[i + 3] = 255;
        }
        std::string error;
        ASSERT_TRUE(PackedImage::Write(dir / name, w, h, px.data(), error)) << error;
    }
    // Registers a builder, asks for the scene and applies the load at once, so the scene is built
    // when this returns. The builder is copied into the registration, but the lambdas that tests
    // pass capture their locals by reference; a registered name must not be loaded after those
    // locals are gone.
    static void LoadSceneNow(Runtime& rt, const std::string& name, std::function<void()> build) {
        SceneManager::RegisterScene(name, [build](const Scene&) { build(); });
        SceneManager::LoadScene(name);
        rt.ApplyPendingSceneLoad();
    }
};

// Follows the three pages through three scenes: one that requires world 1, one that requires world
// 2, and one that requires nothing but draws a sprite of world 1. The capture spans the whole
// test, so the last check covers errors from each step.
TEST_F(PagedAtlas, PagesDecodeWhenAskedForAndGoAtTheSceneChange) {
    LogCapture cap;
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 3u);
    for (const auto& p : atlas->pages()) EXPECT_FALSE(p->resident()) << "decoded before anyone asked";
    const Sprite* w1 = atlas->Find("w1");
    ASSERT_TRUE(w1);
    // The sprite starts at x 16 on a page declared 32 wide, and 16 / 32 = 0.5.
    EXPECT_FLOAT_EQ(w1->u0(), 0.5f);  // from the declared size, without decoding
    // World 1 gets the shared page and its own, two in all. No page has world -1, so that query
    // leaves just the shared one.
    ASSERT_EQ(atlas->PagesFor(1).size(), 2u);
    EXPECT_EQ(atlas->PagesFor(-1).size(), 1u);

    // Require returns the pages that could not be decoded, so an empty result means success.
    LoadSceneNow(*rt, "PagesWorld1", [&] { EXPECT_TRUE(TexturePages::Require(atlas->PagesFor(1)).empty()); });
    EXPECT_TRUE(atlas->pages()[0]->resident());
    EXPECT_TRUE(atlas->pages()[1]->resident());
    EXPECT_FALSE(atlas->pages()[2]->resident()) << "another world's page was decoded";
    // Index 1 is the green byte of the first pixel and index 0 its red byte.
    EXPECT_EQ(atlas->pages()[1]->pixels()[1], 255);  // green, exactly as written
    EXPECT_EQ(atlas->pages()[1]->pixels()[0], 0);

    // The next scene asks for world 2 only: world 1's page goes, the shared one
    // stays; and it goes before world 2's is decoded, not once the scene is built.
    LoadSceneNow(*rt, "PagesWorld2", [&] {
        // The check has to sit inside the builder, straight after Require. Once the scene is
        // finished, a release that came too late would look the same as one that came in time.
        TexturePages::Require(atlas->PagesFor(2));
        EXPECT_FALSE(atlas->pages()[1]->resident()) << "the scene left and the scene entered held their pages together";
    });
    EXPECT_TRUE(atlas->pages()[0]->resident());
    EXPECT_FALSE(atlas->pages()[1]->resident());
    EXPECT_TRUE(atlas->pages()[2]->resident());

    // A page drawn without being asked for decodes on its first draw and counts as used.
    LoadSceneNow(*rt, "PagesDrawn", [&] {
        MakeCamera({0, 0, 0, 1});
        GameObject::Create("S")->AddComponent<SpriteRenderer>()->SetSprite(w1);
    });
    // Setting a sprite does not decode its page. The scene change dropped p1, and it stays out
    // until Render draws it.
    EXPECT_FALSE(atlas->pages()[1]->resident());
    const Image img = Render();
    EXPECT_TRUE(img.Is(W / 2, H / 2, 0, 255, 0));
    EXPECT_TRUE(atlas->pages()[1]->resident());
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "p1.ltx"));
    EXPECT_EQ(Errors(cap), 0);
}

// Every page the next scene does not ask for goes, wherever it stands in the
// tracked list: none kept, the first, the middle or the last.
TEST_F(PagedAtlas, EveryPageTheNextSceneDoesNotUseIsReleasedWhereverItIsTracked) {
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    const auto& pages = atlas->pages();
    for (const std::vector<size_t>& kept : std::vector<std::vector<size_t>>{{}, {0}, {1}, {2}, {0, 2}}) {
        std::string name;
        for (size_t k : kept) name += std::to_string(k);
        SCOPED_TRACE("kept: " + name);
        LoadSceneNow(*rt, "PagesAll" + name, [&] { TexturePages::Require(pages); });
        for (const auto& p : pages) ASSERT_TRUE(p->resident());
        LoadSceneNow(*rt, "PagesKeep" + name, [&] {
            std::vector<TexturePtr> asked;
            for (size_t k : kept) asked.push_back(pages[k]);
            TexturePages::Require(asked);
        });
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i]->resident(), std::find(kept.begin(), kept.end(), i) != kept.end()) << "page " << i;
    }
}

// Every runtime releases at its scene loads, not only the first one the process made.
TEST_F(PagedAtlas, ALaterRuntimeReleasesTheLastScenesPagesToo) {
    LoadSceneNow(*rt, "PagesFirstWorld", [&] { TexturePages::Require(SpriteAtlas::Load(dir / "a.json")->PagesFor(1)); });
    // The old runtime is destroyed before the new one is constructed. Assigning directly would
    // build the second while the first was still alive.
    rt.reset();
    rt = std::make_unique<Runtime>();
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    // Nothing calls Require here, so drawing alone brings p1 in. The empty scene that follows must
    // then release it.
    LoadSceneNow(*rt, "PagesDrawnHere", [&] {
        MakeCamera({0, 0, 0, 1});
        GameObject::Create("S")->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("w1"));
    });
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    ASSERT_TRUE(atlas->pages()[1]->resident());
    LoadSceneNow(*rt, "PagesNoneHere", [] { GameObject::Create("Nothing"); });
    EXPECT_FALSE(atlas->pages()[1]->resident()) << "a page no scene draws any more stayed in memory";
}

// A frame that draws a page at full and at half size makes both copies from
// the one decode; the pixels go when the frame is drawn.
TEST_F(PagedAtlas, AFrameDrawingAPageAtTwoSizesDecodesItOnce) {
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    LoadSceneNow(*rt, "PagesTwoSizes", [&] {
        TexturePages::Require(atlas->PagesFor(1));
        MakeCamera({0, 0, 0, 1});
        GameObject::Create("Full")->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("w1"));
        GameObject* half = GameObject::Create("Half");
        // A sprite of 16 pixels at 16 pixels per unit is one unit high, and the scaled one half a
        // unit. Moved 1.5 units down, it cannot cover the pixel read at the centre.
        half->transform()->SetLocalPosition({0, -1.5f, 0});
        half->transform()->SetLocalScale({0.5f, 0.5f, 1});
        half->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("w1"));
    });
    // Capturing starts after the scene is built, so the decode done by Require is not in this log.
    // Any mention of p1.ltx during the frame would be a second decode.
    LogCapture cap;
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    EXPECT_FALSE(cap.Contains(LogLevel::Info, "p1.ltx")) << "decoded again within the frame";
    const TexturePtr& page = atlas->pages()[1];
    // Asking for the pixels is what triggers the new decode, so this must come after the check
    // that the frame logged none and before the check that one is logged now.
    ASSERT_NE(page->pixels(), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "p1.ltx")) << "the pixels stayed after the frame";
}

// Its full size on the device frees the page's pixels, not the smaller
// copies: a size first drawn in a later frame is made from them, with no
// decode in the middle of play.
TEST_F(PagedAtlas, SmallerSizesDrawnLaterAreMadeWithoutDecodingAgain) {
    const std::uint8_t grey[3] = {120, 120, 120};
    WritePage("big.ltx", grey, 64, 64);
    std::ofstream(dir / "big.json") << R"({"pixelsPerUnit":16,"pages":[{"image":"big.ltx","width":64,"height":64}],
      "sprites":{"s":{"page":0,"x":0,"y":0,"w":64,"h":64}}})";
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "big.json");
    ASSERT_TRUE(atlas);
    std::vector<GameObject*> later;  // a quarter and an eighth of the size
    LoadSceneNow(*rt, "PagesLaterSizes", [&] {
        TexturePages::Require(atlas->pages());
        MakeCamera({0, 0, 0, 1});
        for (float scale : {1.0f, 0.5f, 0.25f, 0.125f}) {
            GameObject* go = GameObject::Create("S");
            go->transform()->SetLocalScale({scale, scale, 1});
            go->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("s"));
            if (scale < 0.5f) later.push_back(go);
        }
    });
    for (GameObject* go : later) go->SetActive(false);
    LogCapture cap;
    Render();
    for (GameObject* go : later) {
        go->SetActive(true);
        EXPECT_TRUE(Render().Is(W / 2, H / 2, 120, 120, 120));
    }
    EXPECT_FALSE(cap.Contains(LogLevel::Info, "big.ltx")) << "decoded again for a size first drawn later";
}

// A page on the device keeps no pixels of its own; what needs them later (a
// half-size copy, a read) decodes the file again and draws the same.
TEST_F(PagedAtlas, APageOnTheDeviceFreesItsPixelsAndDecodesAgainWhenNeeded) {
    // Draws the same page three times: first to put it on the device, then unchanged, then at a
    // size that needs the pixels again. The second capture begins after the first draw, so the
    // decode from Require does not count.
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    Camera* cam = nullptr;
    LoadSceneNow(*rt, "PagesUploaded", [&] {
        TexturePages::Require(atlas->PagesFor(1));
        cam = MakeCamera({0, 0, 0, 1});
        GameObject::Create("S")->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("w1"));
    });
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    const TexturePtr& page = atlas->pages()[1];
    EXPECT_TRUE(page->resident()) << "on the device counts as resident";

    LogCapture cap;
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    EXPECT_FALSE(cap.Contains(LogLevel::Info, "p1.ltx")) << "drawn again from the device copy, not decoded";

    cam->orthographicSize = 10;  // the sprite at half size: its half-size copy is made now
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "p1.ltx")) << "the freed pixels must be decoded again";
    EXPECT_EQ(page->pixels()[1], 255);
    EXPECT_EQ(Errors(cap), 0);
}

// A page put on the device ahead of its first draw keeps its pixels for that
// frame's other sizes, then frees them like any page drawn.
TEST_F(PagedAtlas, APageUploadedAheadKeepsItsPixelsUntilAFrameHasDrawnIt) {
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    Camera* cam = nullptr;
    LoadSceneNow(*rt, "PagesAhead", [&] {
        TexturePages::Require(atlas->PagesFor(1));
        cam = MakeCamera({0, 0, 0, 1});
        GameObject::Create("S")->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("w1"));
    });
    const TexturePtr& page = atlas->pages()[1];
    ASSERT_TRUE(page->UploadAhead());
    EXPECT_FALSE(page->UploadAhead()) << "already on the device";
    Texture::DropPixelsUploadedThisFrame();
    LogCapture cap;
    cam->orthographicSize = 10;  // drawn at half size first: made from the pixels kept
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    EXPECT_FALSE(cap.Contains(LogLevel::Info, "p1.ltx")) << "the pixels went before any frame drew the page";
    cam->orthographicSize = 1;
    EXPECT_TRUE(Render().Is(W / 2, H / 2, 0, 255, 0));
    EXPECT_FALSE(cap.Contains(LogLevel::Info, "p1.ltx")) << "the full size uploaded ahead was not used";
    EXPECT_EQ(page->pixels()[1], 255);
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "p1.ltx")) << "the pixels stayed after a frame drew the page";
    EXPECT_EQ(Errors(cap), 0);
}

// Gives each page its own kind of damage beside one good page, then checks that each error names
// its file, that the good page still loads, and that neither drawing nor a second Require adds to
// the log.
TEST_F(PagedAtlas, BadPagesAreNamedCostOnlyTheirSpritesAndDrawNothing) {
    const std::uint8_t white[3] = {255, 255, 255};
    // p1 truncated, p2 claims a side no renderer takes, p3 holds other bytes, p4 differs from its index.
    {
        std::string bytes;
        std::ifstream in(dir / "p1.ltx", std::ios::binary);
        // The bytes are all in memory before the output stream below truncates the same file.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        std::ofstream(dir / "p1.ltx", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        // This stream has a name, so the enclosing block is what closes it and puts the header on
        // disk before the atlas is loaded.
        std::ofstream huge(dir / "p2.ltx", std::ios::binary);
        // A header with no pixels behind it. The error expected below is about the size and not
        // about truncation, so the size has to be judged first.
        const unsigned char header[16] = {'L', 'T', 'X', '1', 0x20, 0x4e, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
        huge.write(reinterpret_cast<const char*>(header), 16);
        std::ofstream(dir / "p3.ltx", std::ios::binary) << "PNG? no, just text";
        WritePage("p4.ltx", white, 16, 16);
    }
    std::ofstream(dir / "b.json") << R"({"pixelsPerUnit":16,"pages":[
        {"image":"p0.ltx","width":32,"height":16}, {"image":"p1.ltx","width":32,"height":16},
        {"image":"p2.ltx","width":32,"height":16}, {"image":"p3.ltx","width":32,"height":16},
        {"image":"p4.ltx","width":32,"height":16}, {"image":"gone.ltx","width":32,"height":16}],
      "sprites":{"ok":{"page":0,"x":0,"y":0,"w":8,"h":8}, "cut":{"page":1,"x":0,"y":0,"w":8,"h":8},
                 "huge":{"page":2,"x":0,"y":0,"w":8,"h":8}, "junk":{"page":3,"x":0,"y":0,"w":8,"h":8},
                 "small":{"page":4,"x":0,"y":0,"w":8,"h":8}, "lost":{"page":5,"x":0,"y":0,"w":8,"h":8}}})";
    LogCapture cap;
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "b.json");
    ASSERT_TRUE(atlas);
    // A file that does not exist is reported by Load, before any decode is asked for.
    EXPECT_TRUE(cap.Contains(LogLevel::Error, (dir / "gone.ltx").string()));
    EXPECT_EQ(atlas->Find("lost"), nullptr) << "a sprite of a missing page must count as missing";
    const auto failed = TexturePages::Require(atlas->pages());
    // These are p1 to p4. p0 decodes, and gone.ltx was already dealt with at load.
    EXPECT_EQ(failed.size(), 4u);
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"p1.ltx", "is truncated"}, Case{"p2.ltx", "has a size the renderer cannot take"},
                          Case{"p3.ltx", "is not a packed image"}, Case{"p4.ltx", "is 16 x 16 but its atlas says 32 x 16"}})
        EXPECT_TRUE(cap.Contains(LogLevel::Error, (dir / c.file).string() + " " + c.says)) << c.file;
    EXPECT_TRUE(atlas->Find("ok")->texture->resident());

    // Drawing a broken page's sprite draws nothing and says nothing more.
    const int errors = Errors(cap);
    MakeCamera({0, 0, 0, 1});
    // Unlike the sprite of the missing file, one on a truncated page can still be found, because
    // the file is there when the atlas loads. It is drawn twice, so that a repeated complaint in a
    // later frame would show.
    GameObject::Create("S")->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("cut"));
    Render();
    const Image img = Render();
    EXPECT_TRUE(img.Is(W / 2, H / 2, 0, 0, 0));
    EXPECT_EQ(Errors(cap), errors);
    // The four failures are still returned, but no new error is logged for them.
    EXPECT_TRUE(TexturePages::Require(atlas->pages()).size() == 4u) << "a failed page is not retried";
    EXPECT_EQ(Errors(cap), errors);
}

// Pages decoded ahead for a scene to come survive the scenes before it, are
// found decoded (or waited for) by that scene's ask, and go by the usual rule
// once it has loaded; a broken one is named once, when its decode is joined.
TEST_F(PagedAtlas, PagesDecodedAheadWaitForTheirSceneAndAreDecodedOnce) {
    {
        std::ofstream(dir / "p2.ltx", std::ios::binary) << "not a page";
    }
    LogCapture cap;
    SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
    ASSERT_TRUE(atlas);
    const auto& pages = atlas->pages();
    LoadSceneNow(*rt, "AheadFirst", [&] { TexturePages::Prefetch(pages, "AheadTarget"); });
    LoadSceneNow(*rt, "AheadBetween", [&] { TexturePages::Require({pages[0]}); });
    EXPECT_TRUE(pages[1]->resident()) << "a page decoded ahead went at a scene before its own";
    LoadSceneNow(*rt, "AheadTarget", [&] {
        const auto failed = TexturePages::Require({pages[1], pages[2]});
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0], pages[2].get());
    });
    EXPECT_EQ(Errors(cap), 1) << "a failed page decoded ahead is named once";
    EXPECT_TRUE(cap.Contains(LogLevel::Error, (dir / "p2.ltx").string() + " truncated"));
    EXPECT_EQ(pages[1]->pixels()[1], 255);
    EXPECT_FALSE(pages[0]->resident()) << "the target scene did not ask for it";

    // Decoded ahead for a scene that loads without asking: released there.
    LoadSceneNow(*rt, "AheadAgain", [&] { TexturePages::Prefetch({pages[0]}, "AheadIgnored"); });
    LoadSceneNow(*rt, "AheadIgnored", [] {});
    EXPECT_FALSE(pages[0]->resident());
}

// A page whose decode was started ahead and is then dropped, drawn or read
// at once waits for that decode (or does it), never racing it.
TEST_F(PagedAtlas, APageDecodingAheadCanBeUsedOrDroppedAtOnce) {
    for (int use = 0; use < 4; ++use) {
        SCOPED_TRACE(use);
        SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / "a.json");
        ASSERT_TRUE(atlas);
        TexturePtr page = atlas->pages()[1];
        ASSERT_TRUE(page->DecodeInBackground());
        EXPECT_TRUE(page->decodingInBackground());
        switch (use) {
            case 0: EXPECT_EQ(page->pixels()[1], 255); break;
            case 1: EXPECT_TRUE(page->NativeHandle(0)); break;
            case 2: page->ReleasePixels(); EXPECT_FALSE(page->holdsPixels()); break;
            case 3:  // destroyed while decoding
                atlas.reset();
                page.reset();
                continue;
        }
        EXPECT_FALSE(page->decodingInBackground());
    }
}

// A picture outside any atlas takes its size from its header, read without
// decoding; a file whose header cannot give one is named and gives no texture.
TEST_F(PagedAtlas, APackedPictureTakesItsSizeFromItsHeader) {
    const std::uint8_t grey[3] = {90, 90, 90};
    // 24 x 40 differs from the helper's default of 32 x 16, so the right answer can only have come
    // from this file.
    WritePage("picture.ltx", grey, 24, 40);
    TexturePtr picture = Texture::FromPackedFile(dir / "picture.ltx");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 24);
    EXPECT_EQ(picture->height(), 40);
    EXPECT_FALSE(picture->resident()) << "decoded before anyone asked";
    EXPECT_TRUE(TexturePages::Require({picture}).empty());
    EXPECT_EQ(picture->pixels()[0], 90);

    // Four bytes end before the header does, which gives the truncation message. The text file
    // below has 33 bytes, longer than the 16-byte header, so it is refused for its content
    // instead.
    std::ofstream(dir / "short.ltx", std::ios::binary) << "LTX1";
    std::ofstream(dir / "text.ltx", std::ios::binary) << "a text file, not a picture at all";
    {
        std::ofstream huge(dir / "huge.ltx", std::ios::binary);
        const unsigned char header[16] = {'L', 'T', 'X', '1', 0x20, 0x4e, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
        huge.write(reinterpret_cast<const char*>(header), 16);
    }
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"gone.ltx", "cannot be read"}, Case{"short.ltx", "truncated (no header)"},
                          Case{"text.ltx", "is not a packed image"}, Case{"huge.ltx", "has a size the renderer cannot take"}}) {
        // A new capture for each case keeps one file's message from satisfying the check of
        // another.
        LogCapture cap;
        EXPECT_FALSE(Texture::FromPackedFile(dir / c.file)) << c.file;
        EXPECT_TRUE(cap.Contains(LogLevel::Error, (dir / c.file).string() + " " + c.says)) << c.file;
    }
}

}  // namespace
