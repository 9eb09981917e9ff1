// What the store says when a press cannot buy, and the spacing of its
// parts (each of these once touched or covered another).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/StorePanel.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUnlockableElement.h"
#include "game/ui/PulseScaler.h"
#include "tests/store/StoreFixture.h"

namespace store_test {
namespace {

using SaveKeys = SaveHelper::SaveKeys;
const std::string kPanel = "Canvas/StorePanel/";

// Each test calls MakeStore first, then drives the panel by object path and checks what is active,
// the heading text, the pulses or the screen rectangles.
class StoreFeedbackTest : public StoreTest {
protected:
    // The balance is saved before the panel is built, so building and showing both find it in
    // place. One frame runs between the two and none after ShowStore, so tests see the state
    // ShowStore itself leaves.
    StoreManager* MakeStore(int points) {
        SaveHelper::SetInt(SaveKeys::STORE_POINTS, points);
        FakeTimeDelayAds::Instance();
        engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
        store = scenes::BuildStorePanel(canvas->transform()).store;
        Frame();
        store->ShowStore(true);
        return store;
    }
    // A wrong path fails the test here and gives back a default rectangle, so the remaining checks
    // still run instead of reading through null.
    static engine::ui::Rect R(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? static_cast<engine::ui::RectTransform*>(go->transform())->ScreenRect() : engine::ui::Rect{};
    }
    // One still pack makes this false, and so does an empty list, which the loop alone would let
    // through as true.
    bool PacksPulsing() const {
        for (const PulseScaler* p : store->m_PackPulses)
            if (!p->IsPulsing()) return false;
        return !store->m_PackPulses.empty();
    }
    // Null until MakeStore has run; PacksPulsing reads through it unchecked.
    StoreManager* store = nullptr;
};

TEST_F(StoreFeedbackTest, AGreyedOutBuySaysTheCoinsAreShortAndPointsAtThePacks) {
    MakeStore(15);
    // Kept before the press, because the notice takes over this same text and must later give it
    // back.
    const std::string heading = store->m_PacksTitle->text;
    // 15 points pay for the 10 and 15 offers, not the 20.
    EXPECT_FALSE(Active(kPanel + "Card/Offer0/NotEnough"));
    EXPECT_TRUE(Active(kPanel + "Card/Offer3/NotEnough"));
    EXPECT_FALSE(Press(kPanel + "Card/Offer3/Buy"));
    ASSERT_TRUE(Press(kPanel + "Card/Offer3/NotEnough"));
    EXPECT_TRUE(store->IsNoticeShown());
    EXPECT_NE(store->m_PacksTitle->text, heading);
    EXPECT_NE(store->m_PacksTitle->text.find("Not enough coins"), std::string::npos);
    EXPECT_TRUE(PacksPulsing());
    EXPECT_FALSE(Active(kPanel + "PurchasePopup"));  // nothing was bought or asked
    // 192 frames at 60 a second, enough for the notice to end by itself.
    Run(3.2);
    EXPECT_FALSE(store->IsNoticeShown());
    EXPECT_EQ(store->m_PacksTitle->text, heading);
    EXPECT_FALSE(PacksPulsing());

    // Closing the store puts the heading back at once.
    ASSERT_TRUE(Press(kPanel + "Card/Offer3/NotEnough"));
    // No frame runs between the press and the check, so hiding the store must restore the heading
    // itself, not leave it to the timer.
    store->ShowStore(false);
    EXPECT_EQ(store->m_PacksTitle->text, heading);
    // With the points the offer buys as before.
    SaveHelper::SetInt(SaveKeys::STORE_POINTS, 40);
    // Showing the store again has to take up the new balance of 40, as no frame follows before the
    // offer is checked.
    store->ShowStore(true);
    EXPECT_FALSE(Active(kPanel + "Card/Offer3/NotEnough"));
    EXPECT_TRUE(Press(kPanel + "Card/Offer3/Buy"));
}

TEST_F(StoreFeedbackTest, TheExplainerButtonTheCoinAndTheCloseKeepClearOfTheirNeighbours) {
    MakeStore(30);
    // Screen rects: y grows upwards.
    const engine::ui::Rect offer = R(kPanel + "Card/Offer2"), info = R(kPanel + "Card/Info");
    const engine::ui::Rect title = R(kPanel + "Card/PacksTitle"), pack = R(kPanel + "Card/Pack0");
    // A rectangle's y is its lower edge, so this is the offer's bottom minus the button's top.
    // With info at y 100 and height 30, the offer must start at 134 or higher.
    EXPECT_GE(offer.y - (info.y + info.height), 4) << "WHAT DO THEY DO? under the offers";
    EXPECT_GE(info.y - (title.y + title.height), 2) << "and over the packs' heading";
    EXPECT_GE(title.y - (pack.y + pack.height), 4);

    ASSERT_TRUE(Press(kPanel + "Card/Offer0/Buy"));
    const engine::ui::Rect coin = R(kPanel + "PurchasePopup/Card/Coin"), cost = R(kPanel + "PurchasePopup/Card/Cost");
    EXPECT_LE(coin.x + coin.width, cost.x) << "the coin left of the price, not over it";
    ASSERT_TRUE(Press(kPanel + "PurchasePopup/Card/No"));

    ASSERT_TRUE(Press(kPanel + "Card/Info"));
    const engine::ui::Rect card = R(kPanel + "InfoPopup/Card"), close = R(kPanel + "InfoPopup/Card/Close");
    EXPECT_GE(close.y - card.y, 20) << "CLOSE well inside the card";
}

TEST_F(StoreFeedbackTest, EscapeTakesThePurchaseQuestionThenTheExplainerThenTheStore) {
    MakeStore(30);
    int closed = 0;
    ASSERT_TRUE(Press(kPanel + "Card/Offer0/Buy"));
    // Back returns true when it used the press. The callback must stay uncalled while a popup is
    // there to close, which the count of 0 below confirms.
    EXPECT_TRUE(store->Back([&] { ++closed; }));
    EXPECT_FALSE(Active(kPanel + "PurchasePopup"));
    ASSERT_TRUE(Press(kPanel + "Card/Info"));
    EXPECT_TRUE(store->Back([&] { ++closed; }));
    EXPECT_FALSE(Active(kPanel + "InfoPopup"));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(store->Back([&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    // The callback here only counts, so the test hides the store itself. Back on a hidden store
    // must then return false and leave the count at 1.
    store->ShowStore(false);
    EXPECT_FALSE(store->Back([&] { ++closed; }));
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace store_test
