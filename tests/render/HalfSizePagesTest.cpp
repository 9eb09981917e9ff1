#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MipFilter.h"
#include "engine/render/PackedImage.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePages.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

TEST(MipFilter, AveragesEachBlockByAlphaAndRepeatsTheLastRowOrColumn) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::uint8_t> src;
        std::vector<std::uint8_t> want;
    };
    const std::vector<Case> cases = {
        {"opaque block: the plain mean, rounded down", 2, 2,
         {10, 20, 30, 255, 20, 30, 40, 255, 30, 40, 50, 255, 41, 51, 61, 255},
         {25, 35, 45, 255}},
        {"clear texels add no colour; alpha rounds to nearest", 2, 2,
         {200, 100, 50, 255, 0, 0, 0, 0, 9, 9, 9, 0, 200, 100, 50, 255},
         {200, 100, 50, 128}},
        {"all clear stays clear black", 2, 2,
         {90, 90, 90, 0, 90, 90, 90, 0, 90, 90, 90, 0, 90, 90, 90, 0},
         {0, 0, 0, 0}},
        {"an odd last column is dropped", 3, 2,
         {0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255, 0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255},
         {50, 50, 50, 255}},
        {"a one-texel side repeats its texel", 1, 1, {7, 8, 9, 60}, {7, 8, 9, 60}},
        {"a 1 x 4 column keeps its width", 1, 4,
         {0, 0, 0, 255, 100, 0, 0, 255, 0, 50, 0, 128, 0, 50, 0, 128},
         {50, 0, 0, 255, 0, 50, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.src.size(), static_cast<size_t>(c.w) * c.h * 4);
        std::vector<std::uint8_t> out(static_cast<size_t>(MipFilter::HalfSide(c.w)) * MipFilter::HalfSide(c.h) * 4, 77);
        MipFilter::Halve(c.src.data(), c.w, c.h, out.data());
        EXPECT_EQ(out, c.want);
    }
}

// One page of fine detail (every texel differs from its neighbours, so a
// draw from the wrong level shows), 64 x 32 with one sprite covering it,
// written with and without a half-size copy.
class HalfSizePages : public rendertest::RenderFixture {
protected:
    static constexpr int kW = 64, kH = 32;
    fs::path dir = fs::temp_directory_path() / ("lucha_half_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::vector<std::uint8_t> full;
    std::vector<SpriteAtlasPtr> shown;

    void SetUp() override {
        RenderFixture::SetUp();
        fs::create_directories(dir);
        full.resize(static_cast<size_t>(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint8_t* p = &full[(static_cast<size_t>(y) * kW + x) * 4];
                p[0] = static_cast<std::uint8_t>((x * 67 + y * 13) & 255);
                p[1] = static_cast<std::uint8_t>(((x ^ y) & 1) ? 250 : 10);
                p[2] = static_cast<std::uint8_t>((y * 41) & 255);
                p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 120 : 255);
            }
        std::string error;
        ASSERT_TRUE(PackedImage::Write(dir / "page.ltx", kW, kH, full.data(), error)) << error;
        std::vector<std::uint8_t> half(static_cast<size_t>(kW / 2) * (kH / 2) * 4);
        MipFilter::Halve(full.data(), kW, kH, half.data());
        ASSERT_TRUE(PackedImage::Write(dir / "page_half.ltx", kW / 2, kH / 2, half.data(), error)) << error;
        WriteAtlas("half.json", R"(,"half":"page_half.ltx")");
        WriteAtlas("plain.json", "");
    }
    void TearDown() override {
        fs::remove_all(dir);
        RenderFixture::TearDown();
    }
    void WriteAtlas(const std::string& name, const std::string& halfEntry) {
        std::ofstream(dir / name) << R"({"pixelsPerUnit":16,"pages":[{"image":"page.ltx","width":64,"height":32)"
                                  << halfEntry << R"(}],"sprites":{"s":{"page":0,"x":0,"y":0,"w":64,"h":32}}})";
    }
    static void LoadSceneNow(Runtime& rt, const std::string& name, std::function<void()> build) {
        SceneManager::RegisterScene(name, [build](const Scene&) { build(); });
        SceneManager::LoadScene(name);
        rt.ApplyPendingSceneLoad();
    }
    // The atlas's page asked for by a scene showing its sprite with a camera
    // of `size` (5: one texel per pixel here, 10: two, drawn from the half size).
    SpriteAtlasPtr Show(const std::string& json, float size) {
        SpriteAtlasPtr atlas = SpriteAtlas::Load(dir / json);
        EXPECT_TRUE(atlas);
        if (!atlas) return nullptr;
        shown.push_back(atlas);  // its sprites stay valid while the scene lives
        static int scenes = 0;
        LoadSceneNow(*rt, "Half" + std::to_string(++scenes), [&] {
            TexturePages::Require(atlas->pages());
            MakeCamera({0, 0, 0, 1}, size);
            GameObject::Create("S")->AddComponent<SpriteRenderer>()->SetSprite(atlas->Find("s"));
        });
        return atlas;
    }
    // What the page draws like when it has no half-size copy.
    std::vector<std::uint8_t> Reference(float size) {
        Show("plain.json", size);
        return Render().px;
    }
    static bool ReadsPageFile(const LogCapture& cap) {
        for (const auto& l : cap.Lines())
            if (l.text.find("page.ltx") != std::string::npos) return true;
        return false;
    }
};

// On a small screen the page is read from its half-size file alone (the full
// file is never opened: here it is spoilt) and draws exactly what the full
// page drew.
TEST_F(HalfSizePages, ASmallScreenReadsTheHalfSizeFileAloneAndDrawsTheSame) {
    const std::vector<std::uint8_t> want = Reference(10);
    std::ofstream(dir / "page.ltx", std::ios::binary | std::ios::trunc) << "LTX1 and nothing more";
    LogCapture cap;
    SpriteAtlasPtr atlas = Show("half.json", 10);
    const TexturePtr& page = atlas->pages()[0];
    EXPECT_TRUE(page->resident());
    EXPECT_EQ(Render().px, want);
    EXPECT_EQ(page->width(), kW) << "the page keeps its full size for its sprites";
    EXPECT_FALSE(ReadsPageFile(cap));
    // Drawn again from the device copy: nothing read.
    EXPECT_EQ(Render().px, want);
    EXPECT_FALSE(ReadsPageFile(cap));
}

// Whatever needs the full pixels gets them from the full file, and draws as
// the page without a half-size copy does.
TEST_F(HalfSizePages, WhatNeedsTheFullPageReadsIt) {
    {
        SCOPED_TRACE("drawn magnified on a small screen");
        const std::vector<std::uint8_t> want = Reference(2.5f);
        LogCapture cap;
        Show("half.json", 2.5f);
        EXPECT_EQ(Render().px, want);
        EXPECT_TRUE(cap.Contains(LogLevel::Info, (dir / "page.ltx").string()));
    }
    {
        SCOPED_TRACE("a phone-sized screen");
        Screen::SetSize(1170, 2080);
        const std::vector<std::uint8_t> want = Reference(5);
        fs::rename(dir / "page_half.ltx", dir / "aside.ltx");  // a try to read it would say so
        LogCapture cap;
        Show("half.json", 5);
        EXPECT_EQ(Render().px, want);
        EXPECT_FALSE(cap.Contains(LogLevel::Warning, "page_half.ltx")) << "a screen too large for the half size read it";
        fs::rename(dir / "aside.ltx", dir / "page_half.ltx");
        Screen::SetSize(W, H);
    }
    {
        SCOPED_TRACE("pixels()");
        SpriteAtlasPtr atlas = Show("half.json", 10);
        const TexturePtr& page = atlas->pages()[0];
        ASSERT_NE(page->pixels(), nullptr);
        EXPECT_TRUE(std::equal(full.begin(), full.end(), page->pixels()));
        const std::vector<std::uint8_t> drawn = Render().px;
        EXPECT_EQ(drawn, Reference(10));
    }
}

// A missing, damaged or wrongly sized half-size file is named once and the
// full page serves: never a crash, never an empty page.
TEST_F(HalfSizePages, ABadHalfSizeFileIsNamedAndTheFullPageServes) {
    const std::vector<std::uint8_t> want = Reference(10);
    std::string bytes;
    {
        std::ifstream in(dir / "page_half.ltx", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing", [&] { fs::remove(dir / "page_half.ltx"); }, "cannot be read"},
        {"truncated", [&] { std::ofstream(dir / "page_half.ltx", std::ios::binary) << bytes.substr(0, bytes.size() / 2); },
         "is truncated or corrupt"},
        {"the full page's size",
         [&] {
             std::string error;
             ASSERT_TRUE(PackedImage::Write(dir / "page_half.ltx", kW, kH, full.data(), error)) << error;
         },
         "is 64 x 32, not half of 64 x 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        LogCapture cap;
        SpriteAtlasPtr atlas = Show("half.json", 10);
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, (dir / "page_half.ltx").string() + " " + c.says));
        EXPECT_FALSE(atlas->pages()[0]->failed());
        EXPECT_EQ(Render().px, want);
        // Said once: a later need reads the full page without trying the half again.
        atlas->pages()[0]->ReleasePixels();
        const size_t lines = cap.Lines().size();
        EXPECT_EQ(Render().px, want);
        for (size_t i = lines; i < cap.Lines().size(); ++i)
            EXPECT_EQ(cap.Lines()[i].text.find("page_half.ltx"), std::string::npos) << cap.Lines()[i].text;
        std::ofstream(dir / "page_half.ltx", std::ios::binary) << bytes;
    }
}

// A window grown past what the half size serves reads the full page at its
// next draw, and shows what the page without a half-size copy shows there.
TEST_F(HalfSizePages, AScreenGrownPastTheRuleReadsTheFullPageAtTheNextDraw) {
    SpriteAtlasPtr atlas = Show("half.json", 10);
    Render();
    std::vector<std::uint8_t> grown, want;
    int w = 0, h = 0;
    LogCapture cap;
    Screen::SetSize(W * 8, H * 8);
    ASSERT_TRUE(RenderDevice::RenderOffscreen(grown, w, h));
    EXPECT_TRUE(cap.Contains(LogLevel::Info, (dir / "page.ltx").string()));
    Show("plain.json", 10);
    ASSERT_TRUE(RenderDevice::RenderOffscreen(want, w, h));
    EXPECT_EQ(grown, want);
    Screen::SetSize(W, H);
}

}  // namespace
