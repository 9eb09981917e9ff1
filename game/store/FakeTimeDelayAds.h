#pragma once
#include <array>
#include <cstdint>

#include "game/foundation/SingletonAsComponent.h"

// The advert pacer: an advert pause of a number of seconds counted from a
// stored start time, during which paced interstitials are not shown. It
// starts with a grace period on first run and grows with real-money
// purchases and with every rewarded video. The clock is the device's local
// wall clock, so the pause runs on while the game is closed.
class FakeTimeDelayAds : public SingletonAsComponent<FakeTimeDelayAds> {
public:
    enum class PurchaseTier : std::int32_t { Tier0 = 0, Tier1 = 1, Tier2 = 2, MAX = 3 };

    static FakeTimeDelayAds* Instance() { return GetInstance(); }

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void Start() override;

    bool IsCountOver();
    void AddDelayTime(std::int32_t time);
    void AddPurchaseAddDelay(PurchaseTier tier);
    // The pause added for a purchase of `dollarPrice` pesos.
    void AddPurchaseAddDelay(float dollarPrice);
    void AddRewardedInterstDelay();

    // Seconds of pause left now (0 once over); reads the clock without the
    // debug line IsCountOver writes.
    std::int64_t RemainingSeconds() const;

    // Editor settings.
    std::array<std::int32_t, 3> m_delaysInSeconds{0, 0, 0};
    std::int32_t m_mxnToTimeMult = 9600;
    std::int32_t m_RewardedToInterstDelay = 180;
    std::int32_t m_initialGraceDelay = 900;

    std::int32_t m_currentDelayTime = 0;
    std::int32_t m_currentCount = 0;
    std::int32_t m_purchaseTime = 0;
    std::int32_t m_currentTime = 0;

    // The pacer's clock: local wall time in whole seconds.
    static std::int32_t ClockNow();

private:
    // Loads or creates the stored pause once, whichever comes first: the
    // pacer's start or an early call from another component.
    void EnsureStarted();
    bool _started = false;
};
