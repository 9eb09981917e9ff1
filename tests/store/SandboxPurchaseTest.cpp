/*
 * Drives SandboxPurchaseService through its on-screen dialog, pressing Confirm or Cancel and
 * checking which events come out. Use() installs a new service and records its complete and failed
 * events as text in m_Done, in order of arrival, so a test can compare the whole list at once. The
 * last test starts from the store panel instead and checks the saved points and the analytics
 * event.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/StorePanel.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/SandboxPurchaseService.h"
#include "game/store/StoreManager.h"
#include "tests/store/StoreFixture.h"

namespace store_test {
namespace {

using services::iap::PurchaseFailureReason;

class SandboxTest : public StoreTest {
protected:
    // The listeners are added before the service is moved into StoreServices. The returned pointer
    // is good only while that service stays installed; StoreTest::TearDown replaces it with null
    // before the fixture goes away, so the lambdas do not outlive the m_Done they write to.
    SandboxPurchaseService* Use(SandboxPurchaseService::Settings s = {}) {
        auto svc = std::make_unique<SandboxPurchaseService>(s);
        auto* raw = svc.get();
        raw->onPurchaseComplete.Add([this](const std::string& id) { m_Done.push_back("complete:" + id); });
        raw->onPurchaseFailed.Add([this](const std::string& id, PurchaseFailureReason r) {
            m_Done.push_back(std::string("failed:") + id + ":" + services::iap::ToString(r));
        });
        StoreServices::SetPurchaseService(std::move(svc));
        return raw;
    }
    services::iap::Product Pack() { return {"lucha_link.coins_s", "50", 15.0, "MXN"}; }
    std::string DialogText() {
        return engine::GameObject::Find("SandboxStore/Card/Product")->GetComponent<engine::ui::Text>()->text;
    }
    std::vector<std::string> m_Done;
};

TEST_F(SandboxTest, ConfirmingCompletesAfterProcessingCancellingFails) {
    SandboxPurchaseService* iap = Use();
    iap->Purchase(Pack());
    ASSERT_TRUE(Active("SandboxStore/Card"));
    EXPECT_NE(DialogText().find("$15.00 MXN"), std::string::npos) << DialogText();
    EXPECT_TRUE(iap->IsPurchasing());
    ASSERT_TRUE(Press("SandboxStore/Card/Cancel"));
    EXPECT_FALSE(Active("SandboxStore/Card"));
    EXPECT_EQ(m_Done, (std::vector<std::string>{"failed:lucha_link.coins_s:UserCancelled"}));
    EXPECT_FALSE(iap->IsPurchasing());

    m_Done.clear();
    iap->Purchase(Pack());
    ASSERT_TRUE(Press("SandboxStore/Card/Confirm"));
    EXPECT_FALSE(Active("SandboxStore/Card/Confirm")) << "no second press while processing";
    // 30 frames leave the purchase pending and 12 more finish it, so the default processing time
    // must end between 0.5 and 0.7 seconds after Confirm.
    Run(0.5);
    EXPECT_TRUE(m_Done.empty());
    Run(0.2);
    EXPECT_EQ(m_Done, (std::vector<std::string>{"complete:lucha_link.coins_s"}));
    EXPECT_FALSE(Active("SandboxStore/Card"));
}

TEST_F(SandboxTest, DeclinedPaymentsAndOnePurchaseAtATime) {
    SandboxPurchaseService::Settings s;
    s.fail = true;
    s.seconds = 0;
    SandboxPurchaseService* iap = Use(s);
    iap->Purchase(Pack());
    // The second request fails at once, and its failure is the only entry while the first still
    // waits for an answer.
    iap->Purchase({"lucha_link.coins_b", "400", 89.0, "MXN"});
    EXPECT_EQ(m_Done, (std::vector<std::string>{"failed:lucha_link.coins_b:PurchaseInProgress"}));
    EXPECT_NE(DialogText().find("$15.00"), std::string::npos) << "the first purchase keeps the dialog";
    // With seconds at 0 the result is there right after the press, without a Run() between.
    ASSERT_TRUE(Press("SandboxStore/Card/Confirm"));
    EXPECT_EQ(m_Done.back(), "failed:lucha_link.coins_s:PaymentDeclined");
}

TEST_F(SandboxTest, APackBoughtThroughTheDialogReachesTheStore) {
    Use();
    SaveHelper::SetInt(SaveHelper::SaveKeys::STORE_POINTS, 7);
    FakeTimeDelayAds::Instance();
    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    scenes::StorePanel panel = scenes::BuildStorePanel(canvas->transform());
    Frame();
    panel.store->ShowStore(true);
    ASSERT_TRUE(Press("Canvas/StorePanel/Card/Pack0/Buy"));
    ASSERT_TRUE(Press("SandboxStore/Card/Confirm"));
    Run(1);
    // 7 saved points plus the 50 of the pack.
    EXPECT_EQ(SaveHelper::GetInt(SaveHelper::SaveKeys::STORE_POINTS), 57);
    EXPECT_EQ(Events("Purchase_InApp"), 1);
}

}  // namespace
}  // namespace store_test
