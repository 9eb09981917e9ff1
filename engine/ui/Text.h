#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A TrueType/OpenType font file; sizes are opened on demand and kept.
class Font {
public:
    // Cached per path for the process; nullptr (logged) when unreadable.
    static Font* Load(const std::filesystem::path& path);
    // The game's bold display font, falling back through the known families.
    static Font* Default();
    // The fonts found of the app's fallback list, in its order: a character
    // a label's font lacks is drawn with the first of them that has it.
    static const std::vector<Font*>& Fallbacks();
    const std::filesystem::path& path() const { return m_Path; }

    // Internal: the TTF_Font* of a pixel size.
    void* Handle(int pixelSize);
    // The font has a glyph for the code point.
    bool Provides(int pixelSize, char32_t codePoint);
    ~Font();

private:
    Font() = default;
    struct Sizes;
    std::filesystem::path m_Path;
    std::unique_ptr<Sizes> m_Sizes;
};

// A label drawn with SDL_ttf. The glyphs are rendered once into a cached
// texture (white, tinted by the colour when drawn), rebuilt only when the
// string, font, size, wrapping, alignment or rectangle width change; colour,
// alpha and Shadow/Outline effects never rebuild it.
class Text : public Graphic {
public:
    Text();
    ~Text() override;

    std::string text;
    Font* font = nullptr;  // nullptr: Font::Default()
    int fontSize = 14;     // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    // Largest size in [min, max] whose wrapped text fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // A caret after the last character (input fields).
    bool showCaret = false;
    Color caretColor = Color::white();

    void PopulateMesh(UIMesh& mesh, Color tint) override;
    const Texture* mainTexture() const override;

    // Size of the laid-out text in canvas units (builds the cache if needed).
    float preferredWidth();
    float preferredHeight();
    // The font size the last build used (best fit picks it).
    int renderedFontSize() const;
    // Builds the glyph texture now if anything it depends on changed.
    void Rebuild();

    // Every character of the text has a glyph in the font or a fallback.
    static bool CanDraw(Font* font, std::string_view utf8);

    // Textures built or refreshed by all Texts since start (tests and benchmarks).
    static std::uint64_t TextureBuilds();

private:
    struct Cache;
    std::unique_ptr<Cache> m_Cache;
};

}  // namespace engine::ui
