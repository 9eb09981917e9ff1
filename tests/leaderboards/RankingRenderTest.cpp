#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "game/leaderboards/RankingElement.h"
#include "game/leaderboards/RankingUIController.h"
#include "tests/leaderboards/PictureServer.h"
#include "tests/leaderboards/RankingFixture.h"

namespace leaderboards_test {
namespace {

// Draws the panel offscreen; with LUCHA_RANKING_SHOTS=DIR set the frame is
// also written there as a PNG for review.
TEST_F(RankingTest, ThePanelDrawsOverTheScreen) {
    PictureServer pics;
    pics.Add("/p1.png", {200, "image/png", PngBytes(64, 64, 240, 120, 40)});
    pics.Add("/p2.png", {200, "image/png", PngBytes(64, 64, 60, 160, 240)});
    Store(0, 0, {{"e", "Erik", "", 950},
                 {"d", "Dana", pics.Url("/p2.png"), 4200},
                 {"c", "Chucho", "", 12345},
                 {"b", "Beto", pics.Url("/p1.png"), 58010},
                 {"a", "Ana", "", 123456}});
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    // The two rows with pictures have them, by the rows' own state.
    auto downloaded = [&] {
        int n = 0;
        for (RankingElement* r : p.view->rankingElements) n += r->pictureState() == RankingElement::PictureState::Downloaded;
        return n;
    };
    ASSERT_TRUE(RunUntil([&] { return downloaded() == 2; }));
    RunUntil([] { return false; }, 0.5);  // the selected world's pulse ends

    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::RenderDevice::RenderOffscreen(rgba, w, h, 540, 960));
    if (const char* dir = std::getenv("LUCHA_RANKING_SHOTS"))
        engine::RenderDevice::WritePng(std::string(dir) + "/ranking_panel.png", rgba.data(), w, h);
    const auto near = [&](size_t i, int r, int g, int b) {
        return std::abs(rgba[i] - r) + std::abs(rgba[i + 1] - g) + std::abs(rgba[i + 2] - b) <= 30;
    };
    size_t differ = 0, orange = 0, blue = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        differ += !near(i, 26, 18, 46);
        orange += near(i, 240, 120, 40);
        blue += near(i, 60, 160, 240);
    }
    // Most of the screen is the panel, not the background behind it...
    EXPECT_GT(static_cast<double>(differ) / static_cast<double>(rgba.size() / 4), 0.5);
    // ...and it is this board's panel: both downloaded pictures are on it (a
    // row's picture is tens of pixels across, rounded).
    EXPECT_GT(orange, 1000u);
    EXPECT_GT(blue, 1000u);
}

}  // namespace
}  // namespace leaderboards_test
