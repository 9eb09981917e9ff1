/*
 * Keeps one advert pause as a start time and a length in seconds, both stored in the preferences.
 * The checks and additions first load or create that pair through EnsureStarted, so they may be
 * called before Start. Purchases and rewards end in AddDelayTime, which folds the unspent rest of
 * the pause into a new one starting now.
 */
#include "game/store/FakeTimeDelayAds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/Epoch.h"
#include "game/foundation/PrefKeys.h"

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Limits a value to the 32-bit range of the stored fields, so large sums stop at the edge instead
// of wrapping.
std::int32_t Saturate(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, kIntMin, kIntMax)); }

}  // namespace

std::int32_t FakeTimeDelayAds::ClockNow() { return Saturate(Epoch::LocalNow()); }

void FakeTimeDelayAds::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void FakeTimeDelayAds::Start() { EnsureStarted(); }

void FakeTimeDelayAds::EnsureStarted() {
    if (_started) return;
    _started = true;
    if (engine::PlayerPrefs::HasKey(PrefKeys::AdsDelay)) {
        m_currentDelayTime = engine::PlayerPrefs::GetInt(PrefKeys::AdsDelay);
        m_purchaseTime = engine::PlayerPrefs::GetInt(PrefKeys::PurchaseTime);
        return;
    }
    // First run: the grace period is stored at once, so a restart continues it instead of granting
    // another.
    m_purchaseTime = m_currentTime = ClockNow();
    m_currentDelayTime = m_initialGraceDelay;
    engine::PlayerPrefs::SetInt(PrefKeys::AdsDelay, m_currentDelayTime);
    engine::PlayerPrefs::SetInt(PrefKeys::PurchaseTime, m_purchaseTime);
}

bool FakeTimeDelayAds::IsCountOver() {
    EnsureStarted();
    m_currentTime = ClockNow();
    m_currentCount = Saturate(static_cast<std::int64_t>(m_currentTime) - m_purchaseTime);
    // The comparison is strict: a pause of 900 seconds is over from second 901 on.
    const bool over = m_currentDelayTime < m_currentCount;
    engine::Log::Info(std::string("is over?: ") + (over ? "True" : "False") + " remaining time" +
                      std::to_string(static_cast<std::int64_t>(m_currentDelayTime) - m_currentCount));
    return over;
}

std::int64_t FakeTimeDelayAds::RemainingSeconds() const {
    if (!_started) const_cast<FakeTimeDelayAds*>(this)->EnsureStarted();
    std::int64_t elapsed = static_cast<std::int64_t>(ClockNow()) - m_purchaseTime;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(m_currentDelayTime) - elapsed);
}

void FakeTimeDelayAds::AddDelayTime(std::int32_t time) {
    // Summed wide: a long pause plus a big purchase must not wrap into a short one.
    std::int64_t total = time;
    // IsCountOver also refreshes m_currentTime and m_currentCount, which are used here and below.
    // With a 900-second pause, 300 elapsed and 180 added, the new pause is 780 seconds from now.
    if (!IsCountOver()) total += static_cast<std::int64_t>(m_currentDelayTime) - m_currentCount;
    m_currentDelayTime = Saturate(total);
    m_purchaseTime = m_currentTime;
    engine::PlayerPrefs::SetInt(PrefKeys::PurchaseTime, m_purchaseTime);
    engine::PlayerPrefs::SetInt(PrefKeys::AdsDelay, m_currentDelayTime);
}

void FakeTimeDelayAds::AddPurchaseAddDelay(PurchaseTier tier) {
    const auto i = static_cast<std::int32_t>(tier);
    // MAX is 3, one past the last index, so it is ignored like any other value out of range.
    if (i < 0 || i >= static_cast<std::int32_t>(m_delaysInSeconds.size())) return;
    AddDelayTime(m_delaysInSeconds[static_cast<size_t>(i)]);
}

void FakeTimeDelayAds::AddPurchaseAddDelay(float dollarPrice) {
    double seconds = std::trunc(static_cast<double>(m_mxnToTimeMult) * dollarPrice);
    // NaN would pass through the clamp, and casting it to an integer is undefined, so such prices
    // add nothing.
    if (!std::isfinite(seconds)) return;
    AddDelayTime(Saturate(static_cast<std::int64_t>(std::clamp(seconds, double(kIntMin), double(kIntMax)))));
}

void FakeTimeDelayAds::AddRewardedInterstDelay() { AddDelayTime(m_RewardedToInterstDelay); }
