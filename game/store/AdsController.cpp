/*
 * Passes advert requests to one owned service and turns its rewarded-video events into game
 * effects. Until SetService provides a service, show requests do nothing and the availability and
 * showing queries answer false. Configure has to run before Initialize, because the key is picked
 * from the stored strings at that moment. The reward event notes the placement and lengthens the
 * advert pause; the close event then hands out the powerups if that placement was the right one.
 */
#include "game/store/AdsController.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/SaveHelper.h"
#include "game/store/FakeTimeDelayAds.h"
#include "game/store/StoreServices.h"

AdsController::AdsController() = default;

AdsController::~AdsController() { Unsubscribe(); }

void AdsController::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void AdsController::Start() {
    // Only a stored 1 counts as adult; any other value starts the service with the child-directed
    // key.
    if (!m_Initialized) Initialize(SaveHelper::GetInt(SaveHelper::SaveKeys::IS_ADULT) == 1);
}

void AdsController::OnDestroy() {
    Unsubscribe();
    SingletonAsComponent<AdsController>::OnDestroy();
}

// Runs from OnDestroy, the destructor and SetService, so it can run twice on one service; zero
// handles mark that nothing is subscribed.
void AdsController::Unsubscribe() {
    if (!m_Service) return;
    m_Service->onRewardedVideoAdRewarded.Remove(m_RewardedHandle);
    m_Service->onRewardedVideoAdClosed.Remove(m_ClosedHandle);
    m_RewardedHandle = m_ClosedHandle = 0;
}

void AdsController::SetService(std::unique_ptr<services::ads::AdService> service) {
    // Detach while the old service still exists: the handles belong to its events, not to those of
    // the new one.
    Unsubscribe();
    m_Service = std::move(service);
    // The new service has received no key yet, so Initialize must run again for it.
    m_Initialized = false;
    if (!m_Service) return;
    m_RewardedHandle = m_Service->onRewardedVideoAdRewarded.Add(
        [this](const services::ads::AdService::Placement& p) { Handle_OnRewardedVideoAdRewarded(p); });
    m_ClosedHandle = m_Service->onRewardedVideoAdClosed.Add([this] { Handle_OnRewardedVideoAdClosed(); });
}

void AdsController::Configure(const nlohmann::json& config) {
    m_AppKey = engine::Config::StringIn(config, "ads.appKey", "house-ads-app-key");
    m_AppKeyChildDirected =
        engine::Config::StringIn(config, "ads.appKeyChildDirected", "house-ads-app-key-child-directed");
}

void AdsController::Initialize(bool isAdult) {
    // Set even without a service, which keeps Start from initializing again; SetService clears it.
    m_Initialized = true;
    if (!m_Service) return;
    m_Service->Init(isAdult ? m_AppKey : m_AppKeyChildDirected);
    engine::Log::Info(isAdult ? "Adverts started" : "Adverts started (child-directed)");
}

bool AdsController::IsRewardedVideoAvailable() const { return m_Service && m_Service->IsRewardedVideoAvailable(); }

void AdsController::ShowRewardedVideo() {
    if (m_Service) m_Service->ShowRewardedVideo();
}

void AdsController::ShowRewardedVideo(const std::string& placementName) {
    if (m_Service) m_Service->ShowRewardedVideo(placementName);
}

void AdsController::ShowPacedInterstitial() {
    if (!m_Service) return;
    if (FakeTimeDelayAds::Instance()->IsCountOver()) {
        // An interstitial that is not ready is only requested here; a later call can show it.
        if (m_Service->IsInterstitialReady()) m_Service->ShowInterstitial();
        else m_Service->LoadInterstitial();
        return;
    }
    m_Service->LoadInterstitial();
    engine::Log::Info("Cannot show interstitial yet, loading instead");
}

void AdsController::ShowInterstitialImmediate() {
    if (!m_Service) return;
    if (m_Service->IsPlacementCapped(services::ads::AdService::kDefaultInterstitial)) {
        engine::Log::Info("placement capped");
        return;
    }
    m_Service->ShowInterstitial();
}

bool AdsController::IsShowingAd() const { return m_Service && m_Service->IsShowing(); }

void AdsController::Handle_OnRewardedVideoAdRewarded(const services::ads::AdService::Placement& placement) {
    m_LastRewardedWasPowerUps = placement.placementName == kPowerUpsPlacement;
    // Applies to a reward from any placement, not just the powerups one.
    FakeTimeDelayAds::Instance()->AddRewardedInterstDelay();
}

void AdsController::Handle_OnRewardedVideoAdClosed() {
    // Cleared here: a later video closed without a reward must not grant the
    // powerups of this one again.
    const bool powerUps = m_LastRewardedWasPowerUps;
    m_LastRewardedWasPowerUps = false;
    if (!powerUps) return;
    if (OnPowerUpsVideoClosed.HasSubscribers()) OnPowerUpsVideoClosed.Invoke();
    else if (SceneSelector* selector = SceneSelector::Instance()) selector->PowerUpsActivated();
}
