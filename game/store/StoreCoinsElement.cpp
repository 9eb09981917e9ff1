#include "game/store/StoreCoinsElement.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveHelper.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreServices.h"
#include "services/iap/PurchaseService.h"

namespace {
std::vector<StoreCoinsElement*>& Live() {
    static std::vector<StoreCoinsElement*> v;
    return v;
}
void Forget(StoreCoinsElement* e) { std::erase(Live(), e); }
}  // namespace

const std::vector<StoreCoinsElement*>& StoreCoinsElement::LiveElements() { return Live(); }

StoreCoinsElement::StoreCoinsElement() { Live().push_back(this); }
StoreCoinsElement::~StoreCoinsElement() { Forget(this); }
void StoreCoinsElement::OnDestroy() { Forget(this); }

void StoreCoinsElement::Start() {
    for (engine::ui::Text* t : m_CoinsNumberText)
        if (t) t->text = std::to_string(m_CoinsNumber);
}

void StoreCoinsElement::Buy() {
    services::iap::PurchaseService* service = StoreServices::Purchases();
    if (!service) {
        engine::Log::Warning("No purchase service in this run");
        OnPurchaseFailure();
        return;
    }
    services::iap::Product product;
    product.productId = m_ProductId;
    product.title = std::to_string(m_CoinsNumber);
    product.price = m_MxnPrice;
    product.currency = "MXN";
    m_AwaitingPurchase = true;
    service->Purchase(product);
}

void StoreCoinsElement::OnPurchaseComplete() {
    m_AwaitingPurchase = false;
    GrantPack(m_MxnPrice, m_CoinsNumber, m_PurchaseID);
}

void StoreCoinsElement::OnPurchaseFailure() {
    m_AwaitingPurchase = false;
    engine::Log::Info("Ha habido un error en la compra del producto");
}

void StoreCoinsElement::GrantPack(float mxnPrice, std::int32_t coins, Zanel::Enums::ePurchaseID id) {
    if (StoreManager* store = StoreManager::Instance()) {
        store->TryBuyCoins(mxnPrice, coins, id);
    } else {
        SaveHelper::AddToInt(SaveHelper::SaveKeys::STORE_POINTS, coins);
        StoreManager::ReportPurchaseInApp(id);
    }
    FakeTimeDelayAds::Instance()->AddPurchaseAddDelay(mxnPrice);
}
