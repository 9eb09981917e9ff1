#pragma once
#include <string>

#include "engine/core/Event.h"

namespace services::ads {

// What an advertising network SDK offers the game: start with an
// application key, rewarded videos (availability, show, optionally for a
// named placement, rewarded and closed events), interstitials (ready, load,
// show) and the capped state of a placement. Results arrive as events on the
// main thread.
class AdService {
public:
    struct Placement {
        std::string placementName;
        std::string rewardName;
        int rewardAmount = 0;
    };

    static constexpr const char* kDefaultInterstitial = "DefaultInterstitial";
    static constexpr const char* kDefaultRewardedVideo = "DefaultRewardedVideo";

    virtual ~AdService() = default;

    // The key is a secret of the network account: keep it, never log it.
    virtual void Init(const std::string& appKey) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsPlacementCapped(const std::string& placementName) const = 0;

    // An advert covers the game now (false where the SDK cannot tell).
    virtual bool IsShowing() const { return false; }

    // The video was watched to the end: grant its reward.
    engine::Event<const Placement&> onRewardedVideoAdRewarded;
    // The video closed, rewarded or not (after the reward when there is one).
    engine::Event<> onRewardedVideoAdClosed;
    engine::Event<> onInterstitialAdReady;
    engine::Event<> onInterstitialAdClosed;
};

}  // namespace services::ads
