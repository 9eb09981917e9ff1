#include "game/leaderboards/ScoreFormat.h"

std::string FormatN0(std::int64_t value, int language) {
    const char* separator = language == 1 ? "." : (language == 2 ? "\xC2\xA0" : ",");
    // Unsigned so the lowest int64 has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}
