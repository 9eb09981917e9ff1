#include "engine/ui/TextRuns.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/Text.h"

namespace engine::ui {

enum class TextRuns::Kind : unsigned char { Left, Right, Number, Neutral, Mark };

namespace {

using Kind = TextRuns::Kind;

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsRtlScript(char32_t c) {
    return In(c, 0x0590, 0x08FF) || In(c, 0xFB1D, 0xFDFF) || In(c, 0xFE70, 0xFEFF) || In(c, 0x10800, 0x10FFF) ||
           In(c, 0x1E800, 0x1EFFF);
}

Kind KindOf(char32_t c) {
    // Joiners, variation selectors, combining marks and skin tones belong to
    // the character before them.
    if (In(c, 0x0300, 0x036F) || In(c, 0x1AB0, 0x1AFF) || In(c, 0x1DC0, 0x1DFF) || In(c, 0x200C, 0x200D) ||
        In(c, 0x20D0, 0x20FF) || In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F) || In(c, 0x1F3FB, 0x1F3FF) ||
        In(c, 0xE0000, 0xE01EF))
        return Kind::Mark;
    if (In(c, '0', '9') || In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9)) return Kind::Number;
    if (IsRtlScript(c)) return Kind::Right;
    if (c < 0x80) return (In(c, 'a', 'z') || In(c, 'A', 'Z')) ? Kind::Left : Kind::Neutral;
    if (In(c, 0x00A0, 0x00BF) && c != 0xAA && c != 0xB5 && c != 0xBA) return Kind::Neutral;
    if (c == 0xD7 || c == 0xF7 || In(c, 0x2000, 0x2BFF) || In(c, 0x3000, 0x303F) || In(c, 0xFE30, 0xFE4F) ||
        In(c, 0x1F000, 0x1FAFF))
        return Kind::Neutral;
    return Kind::Left;
}

// Scripts the shaper must be told of to join or reorder their letters.
const char* ScriptOf(char32_t c) {
    struct Range {
        char32_t lo, hi;
        const char* tag;
    };
    static constexpr Range kScripts[] = {
        {0x0590, 0x05FF, "Hebr"}, {0x0600, 0x06FF, "Arab"}, {0x0700, 0x074F, "Syrc"}, {0x0750, 0x077F, "Arab"},
        {0x0780, 0x07BF, "Thaa"}, {0x07C0, 0x07FF, "Nkoo"}, {0x08A0, 0x08FF, "Arab"}, {0x0900, 0x097F, "Deva"},
        {0x0980, 0x09FF, "Beng"}, {0x0A00, 0x0A7F, "Guru"}, {0x0A80, 0x0AFF, "Gujr"}, {0x0B00, 0x0B7F, "Orya"},
        {0x0B80, 0x0BFF, "Taml"}, {0x0C00, 0x0C7F, "Telu"}, {0x0C80, 0x0CFF, "Knda"}, {0x0D00, 0x0D7F, "Mlym"},
        {0x0D80, 0x0DFF, "Sinh"}, {0x0E00, 0x0E7F, "Thai"}, {0x0E80, 0x0EFF, "Laoo"}, {0x0F00, 0x0FFF, "Tibt"},
        {0x1000, 0x109F, "Mymr"}, {0x1780, 0x17FF, "Khmr"}, {0xFB1D, 0xFB4F, "Hebr"}, {0xFB50, 0xFDFF, "Arab"},
        {0xFE70, 0xFEFF, "Arab"},
    };
    for (const Range& r : kScripts)
        if (In(c, r.lo, r.hi)) return r.tag;
    return "Zzzz";
}

}  // namespace

char32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    length = 1;
    if (c < 0x80) return c;
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0xFFFD;
    char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || In(cp, 0xD800, 0xDFFF)) return 0xFFFD;
    length = n;
    return cp;
}

bool TextRuns::RightToLeft(std::string_view text) {
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        const Kind k = KindOf(DecodeUtf8(text, i, n));
        if (k == Kind::Right) return true;
        if (k == Kind::Left) return false;
    }
    return false;
}

int TextRuns::Shape(Font& primary, int pixelSize, const std::string& text, std::size_t start, std::size_t length) {
    m_Units.clear();
    m_Runs.clear();
    // The paragraph's direction, whichever of its lines this is.
    const std::size_t paraStart = start == 0 ? 0 : text.rfind('\n', start - 1) + 1;
    const std::size_t paraEnd = std::min(text.find('\n', start), text.size());
    const int base = RightToLeft(std::string_view(text).substr(paraStart, paraEnd - paraStart)) ? 1 : 0;

    std::vector<Kind>& kinds = m_Kinds;
    kinds.clear();
    const std::string_view line = std::string_view(text).substr(start, length);
    for (std::size_t i = 0, n = 0; i < line.size(); i += n) {
        const char32_t cp = DecodeUtf8(line, i, n);
        m_Units.push_back({start + i, n, cp, 0, nullptr, "Zzzz"});
        kinds.push_back(KindOf(cp));
    }
    const std::size_t count = m_Units.size();
    // Marks take their base's kind. A number reads left to right inside a
    // right-to-left line (level 2) and acts on the neutrals around it as the
    // strong letter before it does (`pull`).
    std::vector<Kind>& pull = m_Pull;
    pull.clear();
    Kind lastStrong = base ? Kind::Right : Kind::Left;
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds[i] == Kind::Mark) kinds[i] = i ? kinds[i - 1] : Kind::Neutral;
        if (kinds[i] == Kind::Left || kinds[i] == Kind::Right) lastStrong = kinds[i];
        pull.push_back(kinds[i] == Kind::Number ? lastStrong : kinds[i]);
        if (kinds[i] == Kind::Number) m_Units[i].level = base || lastStrong == Kind::Right ? 2 : 0;
    }
    const Kind edge = base ? Kind::Right : Kind::Left;
    const auto levelOf = [&](Kind k) { return k == Kind::Right ? 1 : (base ? 2 : 0); };
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds[i] == Kind::Left || kinds[i] == Kind::Right) m_Units[i].level = levelOf(kinds[i]);
        if (kinds[i] != Kind::Neutral) continue;
        std::size_t j = i;
        while (j < count && kinds[j] == Kind::Neutral) ++j;
        const Kind before = i ? pull[i - 1] : edge;
        const Kind after = j < count ? pull[j] : edge;
        const int level = before == after ? levelOf(before) : base;
        for (std::size_t k = i; k < j; ++k) m_Units[k].level = level;
        i = j - 1;
    }

    // Fonts and scripts: a neutral, a number or a mark stays with the run it is in when it can.
    const std::vector<Font*>& fallbacks = Font::Fallbacks();
    for (std::size_t i = 0; i < count; ++i) {
        Unit& u = m_Units[i];
        const Kind k = KindOf(u.cp);
        const bool follows = k == Kind::Mark || k == Kind::Neutral || k == Kind::Number;
        if (follows && i > 0) {
            u.script = m_Units[i - 1].script;
            if (k == Kind::Mark || m_Units[i - 1].font->Provides(pixelSize, u.cp)) {
                u.font = m_Units[i - 1].font;
                continue;
            }
        } else if (!follows) {
            u.script = ScriptOf(u.cp);
        }
        u.font = &primary;
        if (!primary.Provides(pixelSize, u.cp))
            for (Font* f : fallbacks)
                if (f != &primary && f->Provides(pixelSize, u.cp)) {
                    u.font = f;
                    break;
                }
    }

    for (std::size_t i = 0; i < count;) {
        std::size_t j = i + 1;
        while (j < count && m_Units[j].level == m_Units[i].level && m_Units[j].font == m_Units[i].font &&
               std::strcmp(m_Units[j].script, m_Units[i].script) == 0)
            ++j;
        TextRun run;
        run.start = m_Units[i].start;
        run.length = m_Units[j - 1].start + m_Units[j - 1].length - run.start;
        run.font = m_Units[i].font;
        run.rightToLeft = (m_Units[i].level & 1) != 0;
        std::memcpy(run.script, m_Units[i].script, 5);
        run.width = m_Units[i].level;  // the level until the runs are measured
        m_Runs.push_back(run);
        i = j;
    }
    // Visual order: from the highest level down to 1, reverse every stretch at that level or above.
    int maxLevel = 0;
    for (const TextRun& r : m_Runs) maxLevel = std::max(maxLevel, r.width);
    for (int level = maxLevel; level >= 1; --level)
        for (std::size_t i = 0; i < m_Runs.size();) {
            if (m_Runs[i].width < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < m_Runs.size() && m_Runs[j].width >= level) ++j;
            std::reverse(m_Runs.begin() + static_cast<std::ptrdiff_t>(i), m_Runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }

    int total = 0;
    for (TextRun& r : m_Runs) {
        r.width = 0;
        auto* ttf = static_cast<TTF_Font*>(Prepare(r, pixelSize));
        if (!ttf) continue;
        m_Scratch.assign(text, r.start, r.length);
        int w = 0, h = 0;
        TTF_SizeUTF8(ttf, m_Scratch.c_str(), &w, &h);
        r.width = w;
        total += w;
    }
    return total;
}

void* TextRuns::Prepare(const TextRun& run, int pixelSize) {
    auto* ttf = static_cast<TTF_Font*>(run.font ? run.font->Handle(pixelSize) : nullptr);
    if (!ttf) return nullptr;
    TTF_SetFontDirection(ttf, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(ttf, run.script);
    return ttf;
}

}  // namespace engine::ui
