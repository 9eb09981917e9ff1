#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "services/ads/AdService.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class HouseAdOverlay;

// The desktop advert service: house adverts for the game itself, played as a
// full-screen overlay for a few seconds with a visible countdown, after which
// the player closes it. A rewarded video reports its reward when the
// countdown ends and its close when the player closes it. The interstitial
// placement can be capped per session.
class HouseAdService : public services::ads::AdService {
public:
    struct Settings {
        float seconds = 5;          // how long an advert plays before it can be closed
        int interstitialCap = 3;    // interstitials per session; 0 = no cap
        bool rewardedAvailable = true;
    };

    explicit HouseAdService(Settings settings);
    HouseAdService() : HouseAdService(Settings{}) {}
    ~HouseAdService() override;

    void Init(const std::string& appKey) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placementName) override;
    bool IsInterstitialReady() const override { return m_InterstitialLoaded; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsPlacementCapped(const std::string& placementName) const override;
    bool IsShowing() const override;

    const Settings& settings() const { return m_Settings; }
    int InterstitialsShown() const { return m_InterstitialsShown; }
    HouseAdOverlay* overlay() const { return m_Overlay; }

private:
    friend class HouseAdOverlay;
    HouseAdOverlay* EnsureOverlay();
    void Show(bool rewarded, const std::string& placement);
    void OverlayFinished(bool rewarded, const std::string& placement);
    void OverlayClosed(bool rewarded);

    Settings m_Settings;
    bool m_Started = false;
    bool m_InterstitialLoaded = false;
    int m_InterstitialsShown = 0;
    int m_Creative = 0;
    HouseAdOverlay* m_Overlay = nullptr;
};

// The overlay the house adverts play in: a persistent canvas above the
// scenes, inactive while no advert plays. The driver closes it through
// "HouseAdvert/Card/Close".
class HouseAdOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 950;  // above every scene layer, below the loading fade

    void Update() override;
    void OnDestroy() override;

    void Play(bool rewarded, const std::string& placement, int creative, float seconds);
    // The close button: only once the countdown has run out.
    void Close();

    bool IsPlaying() const { return gameObject()->activeSelf(); }
    bool IsRewarded() const { return m_Rewarded; }
    bool CanClose() const { return m_Finished; }
    // Seconds left on the countdown.
    float Remaining() const { return m_Remaining; }

    // Scene data.
    engine::GameObject* m_CloseButton = nullptr;
    engine::ui::Text* m_Countdown = nullptr;
    engine::ui::Image* m_Progress = nullptr;
    engine::ui::Text* m_Label = nullptr;
    engine::ui::Text* m_Headline = nullptr;
    engine::ui::Text* m_Message = nullptr;
    engine::ui::Text* m_RewardText = nullptr;

    static HouseAdOverlay* Create();

private:
    friend class HouseAdService;
    void ShowCountdown();
    HouseAdService* m_Service = nullptr;
    bool m_Rewarded = false;
    bool m_Finished = false;
    std::string m_Placement;
    float m_Length = 0;
    float m_Remaining = 0;
    int m_ShownSecond = -1;
};
