#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

class Font;

// A piece of one line drawn with one font, in one direction and script.
struct TextRun {
    std::size_t start = 0, length = 0;  // bytes of the line's text
    Font* font = nullptr;
    bool rightToLeft = false;
    char script[5] = "Zzzz";  // ISO 15924 tag for the shaper; Zzzz lets it be
    int width = 0;            // pixels
};

// Splits a line into runs a font can draw and puts them in visual order:
// each character goes to the label's font or the first fallback that has
// it, and right-to-left scripts (Arabic, Hebrew, ...) read right to left,
// numbers and left-to-right words inside them keeping their own order (the
// two-level core of the Unicode bidirectional rules, the paragraph's
// direction from its first strong character).
class TextRuns {
public:
    // Lays out text[start, start + length) at the pixel size; the runs and
    // the width they take. The scratch buffers are kept between calls.
    int Shape(Font& primary, int pixelSize, const std::string& text, std::size_t start, std::size_t length);
    const std::vector<TextRun>& runs() const { return m_Runs; }
    // Sets the run's direction and script on its font at the size; the
    // TTF_Font*, or nullptr.
    static void* Prepare(const TextRun& run, int pixelSize);
    // The paragraph of `text` reads right to left.
    static bool RightToLeft(std::string_view text);

    enum class Kind : unsigned char;  // a character's pull in the bidirectional rules

private:
    struct Unit {
        std::size_t start, length;
        char32_t cp;
        int level;
        Font* font;
        const char* script;
    };
    std::vector<Unit> m_Units;
    std::vector<Kind> m_Kinds, m_Pull;
    std::vector<TextRun> m_Runs;
    std::string m_Scratch;
};

// Decodes the UTF-8 sequence at text[i]; its length in `length` (1 for a
// bad byte, which decodes as U+FFFD).
char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length);

}  // namespace engine::ui
