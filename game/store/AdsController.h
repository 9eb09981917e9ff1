#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "game/foundation/SingletonAsComponent.h"
#include "services/ads/AdService.h"

// The ad controller: wraps the advertising service, asks the pacer before a
// paced interstitial and reports rewarded videos. Persists across scenes.
class AdsController : public SingletonAsComponent<AdsController> {
public:
    static constexpr const char* kPowerUpsPlacement = "Power_Ups";

    static AdsController* Instance() { return GetInstance(); }

    AdsController();
    ~AdsController() override;
    bool WantsUpdate() const override { return false; }
    void Awake() override;
    // Starts the service from the stored age answer unless Initialize ran.
    void Start() override;
    void OnDestroy() override;

    // The service is owned from here on; the old one is dropped.
    void SetService(std::unique_ptr<services::ads::AdService> service);
    services::ads::AdService* service() const { return m_Service.get(); }
    // Reads the application keys from the run's configuration.
    void Configure(const nlohmann::json& config);

    // Starts the service with the regular key for a player of age, otherwise
    // with the child-directed key.
    void Initialize(bool isAdult);
    bool IsInitialized() const { return m_Initialized; }

    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo();
    void ShowRewardedVideo(const std::string& placementName);
    // Menu buttons: shown only once the advert pause is over.
    void ShowPacedInterstitial();
    // Between rounds: shown unless the placement is capped; no pacing.
    void ShowInterstitialImmediate();
    bool IsShowingAd() const;

    void Handle_OnRewardedVideoAdRewarded(const services::ads::AdService::Placement& placement);
    void Handle_OnRewardedVideoAdClosed();

    // A "Power_Ups" video closed after its reward: powerups for the next fight
    // (the match HUD's RewardVideoAd2). With no subscriber the scene
    // selector is told directly.
    engine::Event<> OnPowerUpsVideoClosed;

    // Settings of the controller, from the configuration; never logged.
    std::string m_AppKey;
    std::string m_AppKeyChildDirected;
    bool m_LastRewardedWasPowerUps = false;

private:
    void Unsubscribe();
    std::unique_ptr<services::ads::AdService> m_Service;
    engine::EventHandle m_RewardedHandle = 0;
    engine::EventHandle m_ClosedHandle = 0;
    bool m_Initialized = false;
};
