/*
 * Gives render tests a small offscreen screen, a camera, one-colour sprites and a picture whose
 * pixels can be checked. SetUp fixes the screen size before it makes the runtime; a test then
 * places sprites before a camera, calls Render and compares pixels. The camera and the sprites
 * both work at 16 pixels per unit, so a default sprite covers 16 x 16 pixels.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"

namespace rendertest {

// A runtime, the offscreen device at a small portrait size and a solid-colour
// sprite factory. Nothing here needs a display.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 90, H = 160;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_PrevW = engine::Screen::width();
        m_PrevH = engine::Screen::height();
        engine::Screen::SetSize(W, H);
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        // The runtime goes first, while the atlases are still held, so the scene's sprites stay
        // valid until it is gone.
        rt.reset();
        engine::Screen::SetSize(m_PrevW, m_PrevH);
    }

    // A camera at the origin showing 10 world units of height (16 px per unit here).
    engine::Camera* MakeCamera(engine::Color bg = {0, 0, 1, 1}, float size = 5) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->transform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<engine::Camera>();
        // This is half the visible height: 5 shows 10 units over 160 pixels, 16 per unit, and a
        // size of 10 would give 8.
        cam->orthographicSize = size;
        cam->backgroundColor = bg;
        return cam;
    }

    // A w x h sprite of one colour, pixelsPerUnit 16 (so 16 px = 1 unit).
    const engine::Sprite* SolidSprite(std::uint8_t r, std::uint8_t g, std::uint8_t b, int w = 16, int h = 16,
                                      engine::Vector2 pivot = {0.5f, 0.5f}) {
        std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        auto tex = engine::Texture::FromRGBA(w, h, px.data());
        // Point filtering keeps the colour from blending at the sprite's edges, so checks close to
        // a border hold.
        tex->SetFilter(engine::Texture::Filter::Point);
        auto atlas = engine::SpriteAtlas::Create("solid", tex, 16);
        // The fixture keeps the atlas alive, because the caller gets only a plain pointer to its
        // sprite.
        m_Atlases.push_back(atlas);
        engine::Sprite s;
        s.name = "solid";
        s.rect = {0, 0, w, h};
        s.pivot = pivot;
        s.pixelsPerUnit = 16;
        return atlas->Add(s);
    }

    // Four bytes per pixel, row by row: in a picture 90 wide, pixel (2, 1) begins at byte (90 + 2)
    // * 4 = 368. Coordinates must lie inside w and h.
    struct Image {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        // x, y from the top-left corner.
        const std::uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
        // The tolerance applies to each colour channel by itself, and alpha is not compared: with
        // 8, an expected 255 accepts 247.
        bool Is(int x, int y, int r, int g, int b, int tol = 8) const {
            const std::uint8_t* p = at(x, y);
            return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
        }
    };
    Image Render() {
        Image img;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(engine::RenderDevice::RenderOffscreen(img.px, img.w, img.h));
        // When the variable names a directory, each picture is also written there; the counter
        // keeps several pictures of one test apart.
        if (const char* dump = std::getenv("LUCHA_RENDER_TEST_DUMP"))
            engine::RenderDevice::WritePng(std::string(dump) + "/" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                               std::to_string(m_Dumps++) + ".png",
                                           img.px.data(), img.w, img.h);
        return img;
    }

    std::unique_ptr<engine::Runtime> rt;

private:
    int m_PrevW = 540, m_PrevH = 960;
    int m_Dumps = 0;
    std::vector<engine::SpriteAtlasPtr> m_Atlases;
};

}  // namespace rendertest
