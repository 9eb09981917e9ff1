/*
 * Renders the store panel, the sandbox purchase dialog and the house advert offscreen at 540 x 960
 * and checks how much of the picture they cover. Covered() compares the pixels with the camera's
 * background colour, so a hidden screen gives a share near 0 and a full-screen one a share near 1.
 * The single test walks through the screens in order, and each step relies on the one before
 * having been closed.
 */
#include <cstdlib>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/StorePanel.h"
#include "game/store/AdsController.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/HouseAdService.h"
#include "game/store/SandboxPurchaseService.h"
#include "game/store/StoreManager.h"
#include "tests/store/StoreFixture.h"

namespace store_test {
namespace {

// Draws the store's screens offscreen. With LUCHA_STORE_SHOTS=DIR set, the
// frames are also written there as PNGs for review.
class StoreRenderTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        // Covered() compares with 26, 18 and 46, which are these channels times 255 and rounded.
        // Changing the colour here means changing those numbers too.
        cam->backgroundColor = {0.10f, 0.07f, 0.18f, 1};
        cam->transform()->SetPosition({0, 0, -10});
    }
    // Share of pixels that differ from the camera's background.
    double Covered(const char* shotName) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(engine::RenderDevice::RenderOffscreen(rgba, w, h, 540, 960));
        if (const char* dir = std::getenv("LUCHA_STORE_SHOTS"))
            engine::RenderDevice::WritePng(std::string(dir) + "/" + shotName + ".png", rgba.data(), w, h);
        size_t differ = 0;
        // Four bytes make a pixel and alpha is ignored. The three channel differences are added up
        // and must exceed 30, so being off by 10 in each channel still counts as background.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - 26) + std::abs(rgba[i + 1] - 18) + std::abs(rgba[i + 2] - 46) > 30) ++differ;
        return rgba.empty() ? 0 : static_cast<double>(differ) / static_cast<double>(rgba.size() / 4);
    }
};

TEST_F(StoreRenderTest, TheStorePanelTheAdvertAndTheSandboxDialogDraw) {
    SaveHelper::SetInt(SaveHelper::SaveKeys::STORE_POINTS, 35);
    FakeTimeDelayAds::Instance();
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    scenes::StorePanel panel = scenes::BuildStorePanel(canvas->transform());
    Frame();
    EXPECT_LT(Covered("store_hidden"), 0.01) << "built hidden";
    panel.store->ShowStore(true);
    Frame();
    EXPECT_GT(Covered("store_panel"), 0.5);

    StoreServices::SetPurchaseService(std::make_unique<SandboxPurchaseService>());
    ASSERT_TRUE(Press("Canvas/StorePanel/Card/Pack1/Buy"));
    Frame();
    EXPECT_GT(Covered("store_sandbox"), 0.5);
    ASSERT_TRUE(Press("SandboxStore/Card/Cancel"));
    panel.store->ShowStore(false);

    AdsController* ads = AdsController::Instance();
    ads->SetService(std::make_unique<HouseAdService>());
    Frame();
    ads->ShowRewardedVideo("Power_Ups");
    // 2 seconds fall inside the advert's countdown; the later 3.2 bring the total to 5.2, past its
    // end.
    Run(2);
    EXPECT_GT(Covered("house_advert"), 0.9) << "full screen";
    EXPECT_FALSE(Active("HouseAdvert/Card/Close")) << "no way out before the countdown ends";
    Run(3.2);
    // Its time is up: the advert still covers the game until it is closed.
    EXPECT_GT(Covered("house_advert_done"), 0.9);
    ASSERT_TRUE(Press("HouseAdvert/Card/Close"));
    Run(0.5);
    // The store was hidden before the advert began, so closing the advert must leave bare
    // background.
    EXPECT_LT(Covered("house_advert_closed"), 0.01);
}

}  // namespace
}  // namespace store_test
