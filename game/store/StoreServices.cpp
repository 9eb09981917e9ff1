#include "game/store/StoreServices.h"

#include "engine/core/Automation.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/foundation/SaveHelper.h"
#include "game/foundation/TimeSingleton.h"
#include "game/store/AdsController.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/HouseAdService.h"
#include "game/store/SandboxPurchaseService.h"
#include "game/store/StoreCatalog.h"
#include "game/store/StoreCoinsElement.h"
#include "game/store/StoreManager.h"

namespace {

struct PurchaseHolder {
    std::unique_ptr<services::iap::PurchaseService> service;
    engine::EventHandle complete = 0;
    engine::EventHandle failed = 0;
};

PurchaseHolder& Holder() {
    static PurchaseHolder h;
    return h;
}

// The element a purchase answer belongs to: the one waiting for it, else any
// live offer of the same product.
StoreCoinsElement* ElementFor(const std::string& productId) {
    StoreCoinsElement* any = nullptr;
    for (StoreCoinsElement* e : StoreCoinsElement::LiveElements()) {
        if (e->IsDestroyed() || e->m_ProductId != productId) continue;
        if (e->IsAwaitingPurchase()) return e;
        if (!any) any = e;
    }
    return any;
}

}  // namespace

std::unique_ptr<services::ads::AdService> StoreServices::CreateAdService(const nlohmann::json& config) {
    const std::string kind = engine::Config::StringIn(config, "ads.implementation", "house");
    if (kind == "none") return nullptr;
    if (kind != "house") engine::Log::Warning("Unknown advert service '" + kind + "'; using house adverts");
    HouseAdService::Settings s;
    s.seconds = static_cast<float>(engine::Config::NumberIn(config, "ads.house.seconds", s.seconds));
    s.interstitialCap = static_cast<int>(engine::Config::NumberIn(config, "ads.house.interstitialCap", s.interstitialCap));
    s.rewardedAvailable = engine::Config::BoolIn(config, "ads.house.rewardedAvailable", s.rewardedAvailable);
    return std::make_unique<HouseAdService>(s);
}

std::unique_ptr<services::iap::PurchaseService> StoreServices::CreatePurchaseService(const nlohmann::json& config) {
    const std::string kind = engine::Config::StringIn(config, "iap.implementation", "sandbox");
    if (kind == "none") return nullptr;
    if (kind != "sandbox") engine::Log::Warning("Unknown purchase service '" + kind + "'; using the sandbox store");
    SandboxPurchaseService::Settings s;
    s.fail = engine::Config::BoolIn(config, "iap.sandbox.fail", s.fail);
    s.seconds = static_cast<float>(engine::Config::NumberIn(config, "iap.sandbox.seconds", s.seconds));
    return std::make_unique<SandboxPurchaseService>(s);
}

services::iap::PurchaseService* StoreServices::Purchases() { return Holder().service.get(); }

void StoreServices::SetPurchaseService(std::unique_ptr<services::iap::PurchaseService> service) {
    PurchaseHolder& h = Holder();
    if (h.service) {
        h.service->onPurchaseComplete.Remove(h.complete);
        h.service->onPurchaseFailed.Remove(h.failed);
    }
    h.service = std::move(service);
    if (!h.service) return;
    h.complete = h.service->onPurchaseComplete.Add([](const std::string& id) { RouteComplete(id); });
    h.failed = h.service->onPurchaseFailed.Add(
        [](const std::string& id, services::iap::PurchaseFailureReason) { RouteFailure(id); });
}

void StoreServices::RouteComplete(const std::string& productId) {
    if (StoreCoinsElement* e = ElementFor(productId)) {
        e->OnPurchaseComplete();
        return;
    }
    // Paid for, but its offer is gone (the scene changed meanwhile): the
    // player still gets the pack.
    if (const StoreCatalog::CoinPack* pack = StoreCatalog::FindPack(productId)) {
        StoreCoinsElement::GrantPack(pack->mxnPrice, pack->coins, pack->purchaseID);
        return;
    }
    engine::Log::Error("A purchase completed for a product the store does not sell: " + productId);
}

void StoreServices::RouteFailure(const std::string& productId) {
    if (StoreCoinsElement* e = ElementFor(productId)) e->OnPurchaseFailure();
    else engine::Log::Info("Ha habido un error en la compra del producto");
}

void StoreServices::RegisterAutomation() {
    engine::Automation::AddStateSection("store", [] {
        nlohmann::json stock = nlohmann::json::array();
        for (std::int32_t i = 0; i < kStorePowerupCount; ++i)
            stock.push_back(SaveHelper::GetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, i));
        const StoreManager* store = StoreManager::Instance();
        nlohmann::json out{{"points", SaveHelper::GetInt(SaveHelper::SaveKeys::STORE_POINTS)},
                           {"stock", stock},
                           {"shown", store && store->IsShown()},
                           {"purchasing", Purchases() && Purchases()->IsPurchasing()}};
        if (auto* sandbox = dynamic_cast<SandboxPurchaseService*>(Purchases()); sandbox && sandbox->dialog()) {
            const PurchaseConfirmDialog* d = sandbox->dialog();
            out["dialog"] = d->IsOpen();
            if (d->IsOpen() && !d->IsProcessing())
                out["paths"] = {{"confirm", "SandboxStore/Card/Confirm"}, {"cancel", "SandboxStore/Card/Cancel"}};
        }
        return out;
    });
    engine::Automation::AddStateSection("ads", [] {
        nlohmann::json out{{"pauseRemaining", nullptr}, {"overlay", false}};
        if (FakeTimeDelayAds::IsAlive()) out["pauseRemaining"] = FakeTimeDelayAds::Instance()->RemainingSeconds();
        if (!AdsController::IsAlive()) return out;
        const AdsController* ads = AdsController::Instance();
        out["overlay"] = ads->IsShowingAd();
        if (auto* house = dynamic_cast<HouseAdService*>(ads->service())) {
            out["interstitialsShown"] = house->InterstitialsShown();
            out["capped"] = house->IsPlacementCapped(services::ads::AdService::kDefaultInterstitial);
            if (const HouseAdOverlay* o = house->overlay(); o && o->IsPlaying()) {
                out["kind"] = o->IsRewarded() ? "rewarded" : "interstitial";
                out["countdown"] = o->Remaining();
                out["canClose"] = o->CanClose();
                if (o->CanClose()) out["closePath"] = "HouseAdvert/Card/Close";
            }
        }
        return out;
    });
}

void StoreServices::InstallPersistentManagers(const nlohmann::json& config) {
    if (!TimeSingleton::Instance()) {
        engine::GameObject* go = engine::GameObject::Create("TimeSingleton");
        go->AddComponent<TimeSingleton>();
        engine::DontDestroyOnLoad(go);
    }
    FakeTimeDelayAds::Instance();
    AdsController* ads = AdsController::Instance();
    ads->Configure(config);
    ads->SetService(CreateAdService(config));
    SetPurchaseService(CreatePurchaseService(config));
    RegisterAutomation();
}
