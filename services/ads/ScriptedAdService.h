/*
 * Stands in for an advertising SDK by keeping its state in public fields that a test sets and
 * reads. Show calls add to the call log and set which kind of advert is open; they don't consult
 * availability or capping, so a test sees whether the caller checked these itself. The matching
 * Finish method closes the advert and raises its events.
 */
#pragma once
#include <set>
#include <string>
#include <vector>

#include "services/ads/AdService.h"

namespace services::ads {

// A test double: availability and capping are set by the test, every call is
// recorded, and a shown advert stays open until the test finishes it.
class ScriptedAdService : public AdService {
public:
    enum class Showing { None, Rewarded, Interstitial };

    void Init(const std::string& appKey) override {
        initKey = appKey;
        ++initCount;
        calls.push_back("Init");
    }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo() override { ShowRewarded(kDefaultRewardedVideo); }
    void ShowRewardedVideo(const std::string& placementName) override { ShowRewarded(placementName); }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadInterstitial() override {
        calls.push_back("LoadInterstitial");
        // onInterstitialAdReady isn't raised here; a test that needs it invokes the event itself.
        if (loadMakesReady) interstitialReady = true;
    }
    void ShowInterstitial() override {
        calls.push_back("ShowInterstitial");
        interstitialReady = false;
        showing = Showing::Interstitial;
    }
    bool IsPlacementCapped(const std::string& placementName) const override {
        return capped.count(placementName) > 0;
    }
    bool IsShowing() const override { return showing != Showing::None; }

    // Ends the open rewarded video: the reward (when watched) then the close.
    void FinishRewarded(bool watched = true) {
        if (showing != Showing::Rewarded) return;
        // Cleared before the events, so a handler sees IsShowing() as false and can open another
        // advert without this method overwriting that state afterwards.
        showing = Showing::None;
        if (watched) onRewardedVideoAdRewarded.Invoke(Placement{rewardedPlacement, "Coins", 1});
        onRewardedVideoAdClosed.Invoke();
    }
    void FinishInterstitial() {
        if (showing != Showing::Interstitial) return;
        showing = Showing::None;
        onInterstitialAdClosed.Invoke();
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls)
            if (c == call) ++n;
        return n;
    }

    bool rewardedAvailable = true;
    bool interstitialReady = false;
    bool loadMakesReady = false;
    std::set<std::string> capped;

    std::string initKey;
    int initCount = 0;
    std::vector<std::string> calls;
    Showing showing = Showing::None;
    std::string rewardedPlacement;

private:
    void ShowRewarded(const std::string& placement) {
        // The placement is part of the entry, so Count needs
        // "ShowRewardedVideo:DefaultRewardedVideo" to find a call made without a name.
        calls.push_back("ShowRewardedVideo:" + placement);
        rewardedPlacement = placement;
        showing = Showing::Rewarded;
    }
};

}  // namespace services::ads
