/*
 * Builds the real store panel on a canvas, presses its buttons by object path and compares three
 * things: the saved settings, the label texts and whether the buy buttons are interactable.
 * MakeStore() writes the starting points and stocks, builds the panel and runs one frame, so a
 * test begins with a started but hidden store. Tests that buy coin packs install a scripted
 * purchase service first and choose its outcome before pressing the button. Checks of analytics
 * and the advert pause use the recording service from StoreTest and FakeTimeDelayAds.
 */
#include <memory>

#include "engine/core/Automation.h"
#include "engine/ui/UI.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/StorePanel.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/StoreCatalog.h"
#include "game/store/StoreCoinsElement.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUnlockableElement.h"
#include "services/iap/ScriptedPurchaseService.h"
#include "tests/store/StoreFixture.h"

namespace store_test {
namespace {

using SaveKeys = SaveHelper::SaveKeys;
const std::string kCard = "Canvas/StorePanel/Card/";

// Reads the saved value and not the label, so a test can tell a wrong purchase from a label that
// was not refreshed.
int Points() { return SaveHelper::GetInt(SaveKeys::STORE_POINTS); }
int Stock(int i) { return SaveHelper::GetInt(SaveKeys::CONSUMABLE_STOCK, i); }

class StorePanelTest : public StoreTest {
protected:
    // A scene with the store panel, started with `points` and the four
    // stocks as the title screen leaves them (never stocked).
    StoreManager* MakeStore(int points, int stock = -1) {
        // The settings must be in place before the panel is built, because the store's start works
        // on them: with the default of -1 the stocks read 0 by the time this returns.
        SaveHelper::SetInt(SaveKeys::STORE_POINTS, points);
        for (int i = 0; i < 4; ++i) SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, i, stock);
        FakeTimeDelayAds::Instance();
        engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
        m_Panel = scenes::BuildStorePanel(canvas->transform());
        Frame();
        return m_Panel.store;
    }
    // The returned pointer lets a test set the next outcome, read the requests and complete a
    // waiting purchase; StoreServices holds the service itself.
    services::iap::ScriptedPurchaseService* UseScriptedPurchases() {
        auto svc = std::make_unique<services::iap::ScriptedPurchaseService>();
        auto* raw = svc.get();
        StoreServices::SetPurchaseService(std::move(svc));
        return raw;
    }
    std::string Text(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        // A wrong path gives a text that names it, so the comparison fails with a readable message
        // and no null pointer is followed.
        return t ? t->text : "<missing " + path + ">";
    }
    bool BuyInteractable(int i) {
        return m_Panel.store->m_Unlockables[static_cast<size_t>(i)]->m_PurchaseButton->interactable;
    }
    scenes::StorePanel m_Panel;
};

TEST_F(StorePanelTest, StartUnlocksEveryPowerupAndShowsPricesStockAndPoints) {
    StoreManager* store = MakeStore(12);
    ASSERT_EQ(StoreManager::Instance(), store);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Stock(i), 0) << "a store start turns -1 into 0";
        const std::string offer = kCard + "Offer" + std::to_string(i) + "/";
        EXPECT_EQ(Text(offer + "Stock"), "0");
        EXPECT_EQ(Text(offer + "Stock_shadow"), "0");
        EXPECT_EQ(Text(offer + "Cost"), std::to_string(StoreCatalog::kPowerupCosts[static_cast<size_t>(i)]));
        EXPECT_EQ(Text(offer + "Cost_shadow"), Text(offer + "Cost"));
        // The button is expected to be interactable exactly when the points cover the cost,
        // equality included.
        EXPECT_EQ(BuyInteractable(i), 12 >= StoreCatalog::kPowerupCosts[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(Text("Canvas/StorePanel/Card/Points/Currency"), "12");
    EXPECT_EQ(Text("Canvas/StorePanel/Card/Points/Currency_shadow"), "12");
    EXPECT_EQ(Text(kCard + "Pack0/Coins"), "50");
    EXPECT_FALSE(store->IsShown()) << "built hidden";
}

TEST_F(StorePanelTest, PurchasesCostExactlyThePrice) {
    struct Case {
        int points;
        bool bought;
    };
    // The three cases sit on and around the price: 100 points leave 0, 99 are refused and stay 99,
    // and 101 leave 1.
    for (const Case c : {Case{100, true}, Case{99, false}, Case{101, true}}) {
        engine::PlayerPrefs::DeleteAll();
        StoreManager* store = MakeStore(0);
        // The button is judged by m_Cost while TryBuyPowerup takes the price as an argument, so
        // both have to be 100 for the checks to describe the same offer.
        store->m_Unlockables[2]->m_Cost = 100;
        // Points are written after the store has started; ShowStore(true) is what brings the
        // button up to date with them.
        SaveHelper::SetInt(SaveKeys::STORE_POINTS, c.points);
        store->ShowStore(true);
        EXPECT_EQ(BuyInteractable(2), c.bought) << c.points;
        store->TryBuyPowerup(2, 100);
        EXPECT_EQ(Stock(2), c.bought ? 1 : 0) << c.points;
        EXPECT_EQ(Points(), c.bought ? c.points - 100 : c.points) << c.points;
        if (c.points == 100) {
            EXPECT_EQ(Text(kCard + "Points/Currency"), "0");
            EXPECT_EQ(Text(kCard + "Offer2/Stock"), "1");
            for (int i = 0; i < 4; ++i) EXPECT_FALSE(BuyInteractable(i)) << "every offer costs more than 0";
        }
        // The panel's parent is the canvas, so the whole screen goes before the next round builds
        // another one with the same names and paths.
        engine::Destroy(m_Panel.root->transform()->parent()->gameObject());
        Frame();
    }
}

TEST_F(StorePanelTest, BuyingThroughTheConfirmationPopUp) {
    MakeStore(25);
    m_Panel.store->ShowStore(true);
    // Buy only opens the pop-up. No closes it with all 25 points kept, and Yes takes the 20, which
    // leaves 5 points and one item in stock.
    ASSERT_TRUE(Press(kCard + "Offer3/Buy"));
    ASSERT_TRUE(Active("Canvas/StorePanel/PurchasePopup"));
    EXPECT_EQ(Text("Canvas/StorePanel/PurchasePopup/Card/Cost"), "20");
    ASSERT_TRUE(Press("Canvas/StorePanel/PurchasePopup/Card/No"));
    EXPECT_FALSE(Active("Canvas/StorePanel/PurchasePopup"));
    EXPECT_EQ(Points(), 25);

    ASSERT_TRUE(Press(kCard + "Offer3/Buy"));
    ASSERT_TRUE(Press("Canvas/StorePanel/PurchasePopup/Card/Yes"));
    EXPECT_FALSE(Active("Canvas/StorePanel/PurchasePopup"));
    EXPECT_EQ(Points(), 5);
    EXPECT_EQ(Stock(3), 1);
    EXPECT_EQ(Text(kCard + "Offer3/Stock"), "1");
    EXPECT_FALSE(BuyInteractable(3));
    EXPECT_FALSE(Press(kCard + "Offer0/Buy")) << "5 points buy nothing";

    ASSERT_TRUE(Press(kCard + "Info"));
    EXPECT_TRUE(Active("Canvas/StorePanel/InfoPopup"));
    ASSERT_TRUE(Press("Canvas/StorePanel/InfoPopup/Card/Close"));
    EXPECT_FALSE(Active("Canvas/StorePanel/InfoPopup"));
    ASSERT_TRUE(Press(kCard + "Close"));
    EXPECT_FALSE(m_Panel.store->IsShown());
}

TEST_F(StorePanelTest, ANeverStockedPowerupCannotBeBoughtUntilAStoreStarts) {
    StoreManager* store = MakeStore(50);
    SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, 1, -1);
    // 50 points would cover the price of 10, so the refusal comes from the stock of -1 alone.
    // Start() turns it into 0, and then the same call succeeds and leaves 40 points.
    store->TryBuyPowerup(1, 10);
    EXPECT_EQ(Stock(1), -1);
    EXPECT_EQ(Points(), 50);
    store->Start();  // what a consumable button runs before opening the store
    store->TryBuyPowerup(1, 10);
    EXPECT_EQ(Stock(1), 1);
    EXPECT_EQ(Points(), 40);
}

TEST_F(StorePanelTest, ShowingOrHidingRefreshesFromTheSavedSettings) {
    StoreManager* store = MakeStore(3);
    SaveHelper::AddToInt(SaveKeys::STORE_POINTS, 10);  // a won match elsewhere
    SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, 0, 4);
    store->ShowStore(true);
    EXPECT_TRUE(store->IsShown());
    EXPECT_EQ(Text(kCard + "Points/Currency"), "13");
    EXPECT_EQ(Text(kCard + "Points/Currency_shadow"), "13");
    EXPECT_EQ(Text(kCard + "Offer0/Stock"), "4");
    // Hiding has to refresh as well: the label follows the saved 40 although the panel is now
    // closed.
    SaveHelper::SetInt(SaveKeys::STORE_POINTS, 40);
    store->ShowStore(false);
    EXPECT_FALSE(store->IsShown());
    EXPECT_EQ(Text(kCard + "Points/Currency"), "40");
    EXPECT_TRUE(BuyInteractable(3));
}

TEST_F(StorePanelTest, PointsEarnedWhileTheStoreIsOpenAreNotLost) {
    StoreManager* store = MakeStore(20);
    store->ShowStore(true);
    // The store must work from the saved points at the moment of buying. 20 + 3 - 10 gives 13,
    // while a total remembered from opening would give 10; then 13 + 5 + 50 gives 68.
    SaveHelper::AddToInt(SaveKeys::STORE_POINTS, 3);  // a rewarded video from the HUD
    store->TryBuyPowerup(0, 10);
    EXPECT_EQ(Points(), 13);
    SaveHelper::AddToInt(SaveKeys::STORE_POINTS, 5);
    store->TryBuyCoins(15.0f, 50, Zanel::Enums::ePurchaseID::Coins_S);
    EXPECT_EQ(Points(), 68);
}

TEST_F(StorePanelTest, APackOf50With7PointsGives57AndExtendsTheAdvertPause) {
    auto* iap = UseScriptedPurchases();
    MakeStore(7);
    m_Panel.store->ShowStore(true);
    // Taken just before the press, so the later difference is what the purchase added.
    const std::int64_t pauseBefore = FakeTimeDelayAds::Instance()->RemainingSeconds();
    ASSERT_TRUE(Press(kCard + "Pack0/Buy"));
    ASSERT_EQ(iap->requests.size(), 1u);
    EXPECT_EQ(iap->requests[0].productId, "lucha_link.coins_s");
    EXPECT_DOUBLE_EQ(iap->requests[0].price, 15.0);
    // No frame is run by the test after the press: the scripted service's default outcome has
    // already granted the pack, 7 + 50 = 57, and both labels show it.
    EXPECT_EQ(Points(), 57);
    EXPECT_EQ(Text(kCard + "Points/Currency"), "57");
    EXPECT_EQ(Text(kCard + "Points/Currency_shadow"), "57");
    ASSERT_EQ(Events("Purchase_InApp"), 1);
    const auto& param = m_Analytics->events.back().parameter;
    ASSERT_TRUE(param.has_value());
    EXPECT_EQ(param->name, "ProductID");
    EXPECT_EQ(std::get<std::string>(param->value), "Coins_S");
    // 15 * 9600 is 144000 seconds, or 40 hours, added to what was left instead of replacing it.
    EXPECT_EQ(FakeTimeDelayAds::Instance()->RemainingSeconds(), pauseBefore + 15 * 9600);
}

TEST_F(StorePanelTest, AFailedPurchaseOnlyWritesItsLine) {
    auto* iap = UseScriptedPurchases();
    iap->next = services::iap::ScriptedPurchaseService::Outcome::Fail;
    MakeStore(7);
    m_Panel.store->ShowStore(true);
    const std::int64_t pauseBefore = FakeTimeDelayAds::Instance()->RemainingSeconds();
    // The capture has to exist before the press, since the failure is logged during it.
    engine::LogCapture log;
    ASSERT_TRUE(Press(kCard + "Pack2/Buy"));
    EXPECT_TRUE(log.Contains("Ha habido un error en la compra del producto"));
    EXPECT_EQ(Points(), 7);
    EXPECT_EQ(Events("Purchase_InApp"), 0);
    EXPECT_EQ(FakeTimeDelayAds::Instance()->RemainingSeconds(), pauseBefore);
}

TEST_F(StorePanelTest, APaidPackIsGrantedEvenWhenItsSceneIsGone) {
    auto* iap = UseScriptedPurchases();
    // Wait holds the purchase open until Complete() is called, which leaves time to destroy the
    // scene in between.
    iap->next = services::iap::ScriptedPurchaseService::Outcome::Wait;
    MakeStore(1);
    m_Panel.store->ShowStore(true);
    ASSERT_TRUE(Press(kCard + "Pack1/Buy"));
    EXPECT_TRUE(iap->IsPurchasing());
    engine::Destroy(m_Panel.root->transform()->parent()->gameObject());
    Frame();
    EXPECT_EQ(StoreManager::Instance(), nullptr);
    iap->Complete();
    // 1 saved point plus the 150 of the pack. No StoreManager exists at this point, so the grant
    // and its analytics event cannot depend on one.
    EXPECT_EQ(Points(), 151);
    EXPECT_EQ(Events("Purchase_InApp"), 1);
}

TEST_F(StorePanelTest, DriverStateReadsTheStore) {
    StoreServices::RegisterAutomation();
    MakeStore(9);
    // Changed after the store started and without a refresh, so the 3 must come from the saved
    // settings and not from a label. The other stocks are 0 because the start raised them from -1.
    SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, 2, 3);
    nlohmann::json s = engine::Automation::CollectState()["store"];
    EXPECT_EQ(s["points"], 9);
    EXPECT_EQ(s["stock"], nlohmann::json::array({0, 0, 3, 0}));
    EXPECT_FALSE(s["shown"].get<bool>());
    m_Panel.store->ShowStore(true);
    EXPECT_TRUE(engine::Automation::CollectState()["store"]["shown"].get<bool>());
}

}  // namespace
}  // namespace store_test
