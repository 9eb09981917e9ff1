/*
 * Makes strings fit to store and turns JSON into text without failing on bad bytes. SafeText walks
 * its input one UTF-8 sequence at a time, with ValidSequence deciding how far each step goes.
 */
#include "game/accounts/RecordText.h"

namespace Zanel::Auth {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0.
std::size_t ValidSequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // The narrower bounds for the second byte refuse overlong forms (after E0 and F0), surrogates
    // (after ED) and values above U+10FFFF (after F4).
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else return 0;
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string SafeText(std::string_view text, std::size_t maxBytes, bool* changed) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    bool altered = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = ValidSequence(text, i);
        std::string_view piece = n ? text.substr(i, n) : kReplacement;
        if (!n) altered = true;
        // A piece goes in whole or not at all: three 2-byte characters with a limit of 5 give 4
        // bytes. The replacement takes 3 bytes, so bad input can reach the limit early.
        if (out.size() + piece.size() > maxBytes) {
            altered = true;
            break;
        }
        out += piece;
        // Skipping just one bad byte lets a valid character right after it survive.
        i += n ? n : 1;
    }
    if (changed) *changed = altered;
    return out;
}

std::string DumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Zanel::Auth
