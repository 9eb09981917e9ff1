#include "game/foundation/Epoch.h"

#include <ctime>
#include <limits>

namespace {

struct ClockState {
    Epoch::Source source;
    std::int64_t shift = 0;
};

ClockState& Clock() {
    static ClockState s;
    return s;
}

std::int64_t SystemUtc() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now() - Epoch::m_EpochStart).count();
}

// Seconds the local clock is ahead of UTC at that instant (daylight time included).
std::int64_t LocalOffsetAt(std::int64_t utc) {
    std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

std::int64_t Epoch::UtcNow() {
    const ClockState& c = Clock();
    return (c.source ? c.source() : SystemUtc()) + c.shift;
}

std::int64_t Epoch::LocalNow() {
    std::int64_t utc = UtcNow();
    return utc + LocalOffsetAt(utc);
}

void Epoch::SetUtcSource(Source source) { Clock().source = std::move(source); }
void Epoch::SetShift(std::int64_t seconds) { Clock().shift = seconds; }
std::int64_t Epoch::Shift() { return Clock().shift; }

std::int32_t Epoch::Current() {
    // The stored times are 32-bit; past 2038 they saturate instead of wrapping.
    std::int64_t now = UtcNow();
    if (now > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (now < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(now);
}

std::int32_t Epoch::SecondsElapsed(std::int32_t t1) {
    std::int64_t d = static_cast<std::int64_t>(Current()) - t1;
    if (d > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (d < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

// GCC 12 at -O3 reports a false -Wrestrict overlap inside libstdc++'s
// operator+(const char*, string&&); the copy cannot overlap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string Epoch::FormatNumber(std::int32_t number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}
#pragma GCC diagnostic pop

std::string Epoch::ToTimeFormat(std::int32_t t1) {
    return FormatNumber(t1 / 3600) + ":" + FormatNumber((t1 % 3600) / 60) + ":" + FormatNumber(t1 % 60);
}
