#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/AppIdentity.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextRuns.h"

namespace engine::ui {

namespace {
std::uint64_t g_TextureBuilds = 0;

bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

std::map<std::filesystem::path, std::unique_ptr<Font>>& FontCache() {
    static std::map<std::filesystem::path, std::unique_ptr<Font>> cache;
    return cache;
}

// Width of the pixel column kept white at the right of every text texture;
// the caret is drawn from it. A transparent gap keeps filtered sampling of the
// glyphs from picking the column up as a line beside the text.
constexpr int kCaretColumn = 2;
constexpr int kCaretGap = 2;
constexpr int kCaretReserve = kCaretColumn + kCaretGap;
}  // namespace

struct Font::Sizes {
    std::map<int, TTF_Font*> open;
    // The file, read once: each size is a face of its own, and opened from
    // the file each would read and parse it again through the file system.
    std::string bytes;
    bool read = false;
};

Font::~Font() {
    if (!m_Sizes) return;
    if (TTF_WasInit())
        for (auto& [size, f] : m_Sizes->open)
            if (f) TTF_CloseFont(f);
}

Font* Font::Load(const std::filesystem::path& path) {
    auto& cache = FontCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Font not found: " + path.string());
        cache[path] = nullptr;
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->m_Path = path;
    f->m_Sizes = std::make_unique<Sizes>();
    Font* raw = f.get();
    cache[path] = std::move(f);
    return raw;
}

Font* Font::Default() {
    static Font* font = [] {
        std::error_code ec;
        for (const std::filesystem::path& c : CurrentAppIdentity().fonts)
            if (std::filesystem::is_regular_file(c, ec)) return Load(c);
        Log::Error("No UI font found; texts will not show");
        return static_cast<Font*>(nullptr);
    }();
    return font;
}

const std::vector<Font*>& Font::Fallbacks() {
    static const std::vector<Font*> fonts = [] {
        std::vector<Font*> found;
        std::error_code ec;
        for (const std::filesystem::path& p : CurrentAppIdentity().fallbackFonts)
            if (std::filesystem::is_regular_file(p, ec))
                if (Font* f = Load(p)) found.push_back(f);
        return found;
    }();
    return fonts;
}

bool Font::Provides(int pixelSize, char32_t codePoint) {
    auto* f = static_cast<TTF_Font*>(Handle(pixelSize));
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(codePoint)) != 0;
}

void* Font::Handle(int pixelSize) {
    if (pixelSize < 1 || !EnsureTtf()) return nullptr;
    auto it = m_Sizes->open.find(pixelSize);
    if (it != m_Sizes->open.end()) return it->second;
    Sizes& s = *m_Sizes;
    if (!s.read) {
        s.read = true;
        if (!FileBytes::Read(m_Path, s.bytes)) s.bytes.clear();
    }
    TTF_Font* f = nullptr;
    if (s.bytes.empty()) {
        Log::Error("Font " + m_Path.string() + " could not be opened: it cannot be read");
    } else {
        // The faces read the bytes in place; they stay until the font goes.
        f = TTF_OpenFontRW(SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size())), 1, pixelSize);
        if (!f) Log::Error("Font " + m_Path.string() + " could not be opened: " + TTF_GetError());
    }
    m_Sizes->open[pixelSize] = f;
    return f;
}

struct Text::Cache {
    // What the texture was built from.
    bool valid = false;
    std::string text;
    Font* font = nullptr;
    int fontSize = 0;
    float scale = 0;
    int boxW = -1, boxH = -1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode hwrap = HorizontalWrapMode::Wrap;
    VerticalWrapMode vwrap = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 0, maxSize = 0;

    // The result.
    TexturePtr texture;
    int texW = 0, texH = 0;  // texW includes the caret column
    int usedSize = 0;
    int lineHeight = 0;
    float caretX = 0, caretTop = 0;  // pixels in the texture

    struct Line {
        size_t start, length;
        int width;
    };
    std::vector<Line> lines;
    std::vector<std::uint8_t> pixels;
    std::string scratch;
    TextRuns runs;
};

Text::Text() : m_Cache(std::make_unique<Cache>()) {}
Text::~Text() = default;

std::uint64_t Text::TextureBuilds() { return g_TextureBuilds; }

int Text::renderedFontSize() const { return m_Cache->usedSize; }

const Texture* Text::mainTexture() const { return m_Cache->texture.get(); }

bool Text::CanDraw(Font* font, std::string_view utf8) {
    Font* f = font ? font : Font::Default();
    if (!f) return false;
    // Which glyphs a face has does not depend on the size.
    constexpr int kProbeSize = 16;
    for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
        const char32_t cp = DecodeUtf8(utf8, i, n);
        // Spaces, joiners and selectors draw nothing of their own.
        if (cp <= 0x20 || cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || f->Provides(kProbeSize, cp)) continue;
        const auto& fallbacks = Font::Fallbacks();
        if (std::none_of(fallbacks.begin(), fallbacks.end(), [&](Font* b) { return b->Provides(kProbeSize, cp); })) return false;
    }
    return true;
}

namespace {
struct Measure {
    Font* font;
    int pixelSize;
    TextRuns& runs;
    int operator()(const std::string& text, size_t start, size_t len) const {
        return len == 0 ? 0 : runs.Shape(*font, pixelSize, text, start, len);
    }
};

// Breaks the text into lines; returns the widest line's width.
template <class Lines>
int LayoutLines(const Measure& measure, const std::string& text, int wrapWidth, Lines& out) {
    out.clear();
    int widest = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        // One paragraph [pos, end).
        size_t lineStart = pos;
        if (wrapWidth > 0) {
            size_t cursor = pos;
            size_t lastFit = std::string::npos;
            while (cursor < end) {
                size_t space = text.find(' ', cursor);
                size_t wordEnd = (space == std::string::npos || space > end) ? end : space;
                int w = measure(text, lineStart, wordEnd - lineStart);
                if (w > wrapWidth && lastFit != std::string::npos) {
                    int lw = measure(text, lineStart, lastFit - lineStart);
                    out.push_back({lineStart, lastFit - lineStart, lw});
                    widest = std::max(widest, lw);
                    lineStart = lastFit + 1;  // skip the space
                    lastFit = std::string::npos;
                    cursor = lineStart;
                    continue;
                }
                lastFit = wordEnd;
                cursor = wordEnd + 1;
            }
        }
        int lw = measure(text, lineStart, end - lineStart);
        out.push_back({lineStart, end - lineStart, lw});
        widest = std::max(widest, lw);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return widest;
}
}  // namespace

void Text::Rebuild() {
    Cache& c = *m_Cache;
    Font* f = font ? font : Font::Default();
    float scale = pixelScale();
    if (!(scale > 0)) scale = 1;
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    bool needsHeight = resizeTextForBestFit || verticalOverflow == VerticalWrapMode::Truncate;
    int boxW = (wrap || resizeTextForBestFit) ? static_cast<int>(std::lround(r.width * scale)) : -1;
    int boxH = needsHeight ? static_cast<int>(std::lround(r.height * scale)) : -1;

    if (c.valid && c.text == text && c.font == f && c.fontSize == fontSize && c.scale == scale && c.boxW == boxW &&
        c.boxH == boxH && c.alignment == alignment && c.hwrap == horizontalOverflow && c.vwrap == verticalOverflow &&
        c.lineSpacing == lineSpacing && c.bestFit == resizeTextForBestFit && c.minSize == resizeTextMinSize &&
        c.maxSize == resizeTextMaxSize)
        return;

    c.valid = true;
    c.text = text;
    c.font = f;
    c.fontSize = fontSize;
    c.scale = scale;
    c.boxW = boxW;
    c.boxH = boxH;
    c.alignment = alignment;
    c.hwrap = horizontalOverflow;
    c.vwrap = verticalOverflow;
    c.lineSpacing = lineSpacing;
    c.bestFit = resizeTextForBestFit;
    c.minSize = resizeTextMinSize;
    c.maxSize = resizeTextMaxSize;

    if (!f) {
        c.texW = c.texH = 0;
        return;
    }
    int wrapWidth = wrap ? std::max(boxW, 1) : 0;
    int pixelSize = 1;
    auto layoutAt = [&](int size, TTF_Font*& ttf, int& lineH) {
        pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
        ttf = static_cast<TTF_Font*>(f->Handle(pixelSize));
        if (!ttf) return 0;
        lineH = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(ttf) * lineSpacing)));
        return LayoutLines(Measure{f, pixelSize, c.runs}, text, wrapWidth, c.lines);
    };

    TTF_Font* ttf = nullptr;
    int lineH = 1;
    int size = fontSize;
    int widest = 0;
    if (resizeTextForBestFit) {
        // Largest size that fits; sizes are few, a downward scan is cheap enough for a rebuild.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
        size = lo;
        for (int s = hi; s >= lo; --s) {
            widest = layoutAt(s, ttf, lineH);
            int h = static_cast<int>(c.lines.size()) * lineH;
            if (widest <= boxW && h <= boxH) {
                size = s;
                break;
            }
        }
    }
    widest = layoutAt(size, ttf, lineH);
    c.usedSize = size;
    c.lineHeight = lineH;
    if (!ttf) {
        c.texW = c.texH = 0;
        return;
    }
    if (verticalOverflow == VerticalWrapMode::Truncate && boxH >= 0) {
        size_t fit = static_cast<size_t>(std::max(0, boxH / lineH));
        if (c.lines.size() > fit) c.lines.resize(fit);
        widest = 0;
        for (const auto& l : c.lines) widest = std::max(widest, l.width);
    }

    const int lineCount = std::max<int>(1, static_cast<int>(c.lines.size()));
    const int w = widest + kCaretReserve;
    const int h = lineCount * lineH;
    c.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = widest + kCaretGap; x < w; ++x) {
            std::uint8_t* p = &c.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }

    int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const SDL_Color white{255, 255, 255, 255};
    c.caretX = 0;
    c.caretTop = 0;
    const int ascent = TTF_FontAscent(ttf);
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const auto& line = c.lines[i];
        int xoff = column == 0 ? 0 : (column == 1 ? (widest - line.width) / 2 : widest - line.width);
        int yoff = static_cast<int>(i) * lineH;
        // The caret follows the last character typed: at the left of a right-to-left line.
        const bool rtl = TextRuns::RightToLeft(std::string_view(text).substr(line.start, line.length));
        c.caretX = static_cast<float>(rtl ? std::max(0, xoff - kCaretColumn) : xoff + line.width);
        c.caretTop = static_cast<float>(yoff);
        if (line.length == 0) continue;
        c.runs.Shape(*f, pixelSize, text, line.start, line.length);
        int runX = xoff;
        for (const TextRun& run : c.runs.runs()) {
            const int x0 = runX;
            runX += run.width;
            auto* runFont = static_cast<TTF_Font*>(TextRuns::Prepare(run, pixelSize));
            if (!runFont) continue;
            c.scratch.assign(text, run.start, run.length);
            SDL_Surface* s = TTF_RenderUTF8_Blended(runFont, c.scratch.c_str(), white);
            if (!s) continue;
            SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (!conv) continue;
            // Fonts share the line's baseline.
            const int y0 = yoff + ascent - TTF_FontAscent(runFont);
            SDL_LockSurface(conv);
            for (int y = std::max(0, -y0); y < conv->h && y0 + y < h; ++y) {
                const auto* src = static_cast<const std::uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch;
                std::uint8_t* dst = &c.pixels[static_cast<size_t>(y0 + y) * w * 4];
                for (int x = std::max(0, -x0); x < conv->w && x0 + x < widest; ++x) {
                    std::uint8_t* p = dst + static_cast<size_t>(x0 + x) * 4;
                    p[0] = p[1] = p[2] = 255;
                    p[3] = std::max(p[3], src[x * 4 + 3]);
                }
            }
            SDL_UnlockSurface(conv);
            SDL_FreeSurface(conv);
        }
    }
    c.texW = w;
    c.texH = h;
    if (c.texture) c.texture->SetPixels(w, h, c.pixels.data());
    else c.texture = Texture::FromRGBA(w, h, c.pixels.data(), "text");
    ++g_TextureBuilds;
}

float Text::preferredWidth() {
    Rebuild();
    float s = m_Cache->scale > 0 ? m_Cache->scale : 1;
    return m_Cache->texW > 0 ? static_cast<float>(m_Cache->texW - kCaretReserve) / s : 0;
}

float Text::preferredHeight() {
    Rebuild();
    float s = m_Cache->scale > 0 ? m_Cache->scale : 1;
    return static_cast<float>(m_Cache->texH) / s;
}

void Text::PopulateMesh(UIMesh& mesh, Color tint) {
    Rebuild();
    const Cache& c = *m_Cache;
    if (!c.texture || c.texW <= 0 || c.texH <= 0) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const float s = c.scale;
    const float textW = static_cast<float>(c.texW - kCaretReserve) / s;
    const float textH = static_cast<float>(c.texH) / s;
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    float x = column == 0 ? r.xMin() : (column == 1 ? r.center().x - textW * 0.5f : r.xMax() - textW);
    float top = row == 0 ? r.yMax() : (row == 1 ? r.center().y + textH * 0.5f : r.yMin() + textH);
    // Glyph texels on whole screen pixels: a half-pixel offset would blur
    // every letter. Only when the label is drawn at its texture's scale.
    Vector3 ls = rt->lossyScale();
    if (rt->rotationZ() == 0 && std::fabs(ls.x - s) < 1e-3f && std::fabs(ls.y - s) < 1e-3f) {
        Vector3 w = rt->TransformPoint({x, top, 0});
        x += (std::round(w.x) - w.x) / s;
        top += (std::round(w.y) - w.y) / s;
    }
    const float uMax = static_cast<float>(c.texW - kCaretReserve) / static_cast<float>(c.texW);
    if (c.texW > kCaretReserve) mesh.AddRect({x, top - textH, textW, textH}, tint, 0, 0, uMax, 1);
    if (showCaret) {
        const float uc = (static_cast<float>(c.texW) - kCaretColumn * 0.5f) / static_cast<float>(c.texW);
        Color cc = caretColor;
        cc.a *= tint.a;
        Rect caret{x + c.caretX / s, top - (c.caretTop + c.lineHeight) / s, kCaretColumn / s, c.lineHeight / s};
        mesh.AddRect(caret, cc, uc, 0, uc, 1);
    }
}

}  // namespace engine::ui
