/*
 * Turns colour text into engine colours and saves a chosen colour index. Awake sends each of the
 * four text settings through Parse, which relies on TryParseHtmlString and logs a warning when the
 * text is unusable. SetColor is separate from this: it saves the index and touches none of the
 * parsed colours.
 */
#include "game/ui/LoaderColor.h"

#include <array>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "game/foundation/SaveHelper.h"

namespace {

// Returns 0 to 15, or -1 for a character that is no hex digit, which callers must check before
// doing arithmetic with it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    engine::Color color;
};
// Names must be in lower case, because the lookup lowers the letters of the input but not those of
// the table.
constexpr std::array<Named, 12> kNames{{{"red", {1, 0, 0, 1}},
                                        {"green", {0, 1, 0, 1}},
                                        {"blue", {0, 0, 1, 1}},
                                        {"white", {1, 1, 1, 1}},
                                        {"black", {0, 0, 0, 1}},
                                        {"yellow", {1, 0.92f, 0.016f, 1}},
                                        {"cyan", {0, 1, 1, 1}},
                                        {"magenta", {1, 0, 1, 1}},
                                        {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                        {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                        {"orange", {1, 0.647f, 0, 1}},
                                        {"purple", {0.5f, 0, 0.5f, 1}}}};

// On failure `into` keeps the value it had, which is white unless something set the field earlier.
void Parse(const std::string& hex, engine::Color& into, const char* field) {
    if (!LoaderColor::TryParseHtmlString(hex, into))
        engine::Log::Warning(std::string("LoaderColor: ") + field + " \"" + hex + "\" is not an HTML colour; white kept");
}

}  // namespace

bool LoaderColor::TryParseHtmlString(std::string_view text, engine::Color& out) {
    if (text.empty()) return false;
    if (text.front() != '#') {
        for (const Named& n : kNames)
            if (n.name.size() == text.size()) {
                bool same = true;
                // The sizes are already equal here, so the index is valid in both strings. The
                // cast is needed because std::tolower is undefined for negative char values.
                for (size_t i = 0; i < text.size() && same; ++i)
                    same = std::tolower(static_cast<unsigned char>(text[i])) == n.name[i];
                if (same) {
                    out = n.color;
                    return true;
                }
            }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    // Alpha starts at 1, so the forms with three channels come out opaque.
    float channels[4] = {1, 1, 1, 1};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i) {
        int v;
        if (shortForm) {
            const int d = HexDigit(digits[i]);
            if (d < 0) return false;
            // Multiplying by 17 doubles the digit: 'a' is 10 and gives 170, the same as "aa".
            // "#f80" therefore becomes 255, 136, 0.
            v = d * 17;
        } else {
            const int hi = HexDigit(digits[2 * i]), lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            v = hi * 16 + lo;
        }
        channels[i] = static_cast<float>(v) / 255.0f;
    }
    // Written after every digit has passed, so a bad digit near the end cannot leave a
    // half-changed colour.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

void LoaderColor::Awake() {
    Parse(m_GreenHex, m_Green, "m_GreenHex");
    Parse(m_OrangeHex, m_Orange, "m_OrangeHex");
    Parse(m_PinkHex, m_Pink, "m_PinkHex");
    Parse(m_YellowHex, m_Yellow, "m_YellowHex");
}

void LoaderColor::SetColor(int id) { SaveHelper::SetInt(SaveHelper::SaveKeys::PLAYER_COLOR, id); }
