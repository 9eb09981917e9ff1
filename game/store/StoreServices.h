#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace services::ads {
class AdService;
}
namespace services::iap {
class PurchaseService;
}

// The platform services of the store and adverts, chosen from the run's
// configuration (config.json) when the game starts:
//   "ads": {"implementation": "house" | "none", "appKey", "appKeyChildDirected",
//           "house": {"seconds", "interstitialCap", "rewardedAvailable"}}
//   "iap": {"implementation": "sandbox" | "none", "sandbox": {"fail", "seconds"}}
// Keys may come from the environment instead (LUCHA_ADS_APPKEY,
// LUCHA_ADS_APPKEYCHILDDIRECTED). Keys are never logged.
class StoreServices {
public:
    StoreServices() = delete;

    // Creates the persistent managers of the store and adverts in the current
    // scene (the first one): TimeSingleton, FakeTimeDelayAds, the ad
    // controller with its service, the purchase service, and the driver's
    // "store" and "ads" state sections. Call once at start-up.
    static void InstallPersistentManagers(const nlohmann::json& config);

    static std::unique_ptr<services::ads::AdService> CreateAdService(const nlohmann::json& config);
    static std::unique_ptr<services::iap::PurchaseService> CreatePurchaseService(const nlohmann::json& config);

    // The process's purchase service; answers reach the pack that asked.
    static services::iap::PurchaseService* Purchases();
    static void SetPurchaseService(std::unique_ptr<services::iap::PurchaseService> service);

    // Registers the "store" and "ads" sections of the driver's state.
    static void RegisterAutomation();

private:
    static void RouteComplete(const std::string& productId);
    static void RouteFailure(const std::string& productId);
};
