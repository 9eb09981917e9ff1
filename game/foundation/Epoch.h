#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Unix time in whole seconds and an hours:minutes:seconds formatter. The
// device clocks behind it can be replaced or shifted (tests, the driver), so
// the timed period and the advert pause can be checked against a moved clock.
class Epoch {
public:
    // 1970-01-01 00:00:00 UTC.
    static inline const std::chrono::sys_seconds m_EpochStart{};

    // Whole seconds from m_EpochStart to now (UTC).
    static std::int32_t Current();
    static std::int32_t SecondsElapsed(std::int32_t t1);
    // "HH:MM:SS"; hours are not capped (100 hours give "100:00:00").
    static std::string ToTimeFormat(std::int32_t t1);
    // A "0" prefix below 10.
    static std::string FormatNumber(std::int32_t number);

    // The device's UTC clock in seconds since 1970, with the shift applied.
    static std::int64_t UtcNow();
    // The device's local date and time counted from 1970-01-01 00:00:00 of
    // that same local clock (no time-zone conversion).
    static std::int64_t LocalNow();

    using Source = std::function<std::int64_t()>;
    // Replaces the system clock (UTC seconds); an empty function restores it.
    static void SetUtcSource(Source source);
    // Moves both clocks by a number of seconds, as a user changing the
    // device's clock would.
    static void SetShift(std::int64_t seconds);
    static std::int64_t Shift();
};
