#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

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

void* Font::Handle(int pixelSize) {
    if (pixelSize < 1 || !EnsureTtf()) return nullptr;
    auto it = m_Sizes->open.find(pixelSize);
    if (it != m_Sizes->open.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(m_Path.string().c_str(), pixelSize);
    if (!f) Log::Error("Font " + m_Path.string() + " could not be opened: " + TTF_GetError());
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
};

Text::Text() : m_Cache(std::make_unique<Cache>()) {}
Text::~Text() = default;

std::uint64_t Text::TextureBuilds() { return g_TextureBuilds; }

int Text::renderedFontSize() const { return m_Cache->usedSize; }

const Texture* Text::mainTexture() const { return m_Cache->texture.get(); }

namespace {
int MeasureWidth(TTF_Font* f, std::string& scratch, const std::string& text, size_t start, size_t len) {
    if (len == 0) return 0;
    scratch.assign(text, start, len);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, scratch.c_str(), &w, &h);
    return w;
}

// Breaks the text into lines; returns the widest line's width.
template <class Lines>
int LayoutLines(TTF_Font* f, const std::string& text, int wrapWidth, std::string& scratch, Lines& out) {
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
                int w = MeasureWidth(f, scratch, text, lineStart, wordEnd - lineStart);
                if (w > wrapWidth && lastFit != std::string::npos) {
                    int lw = MeasureWidth(f, scratch, text, lineStart, lastFit - lineStart);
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
        int lw = MeasureWidth(f, scratch, text, lineStart, end - lineStart);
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
    auto layoutAt = [&](int size, TTF_Font*& ttf, int& lineH) {
        ttf = static_cast<TTF_Font*>(f->Handle(std::max(1, static_cast<int>(std::lround(size * scale)))));
        if (!ttf) return 0;
        lineH = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(ttf) * lineSpacing)));
        return LayoutLines(ttf, text, wrapWidth, c.scratch, c.lines);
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
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const auto& line = c.lines[i];
        int xoff = column == 0 ? 0 : (column == 1 ? (widest - line.width) / 2 : widest - line.width);
        int yoff = static_cast<int>(i) * lineH;
        c.caretX = static_cast<float>(xoff + line.width);
        c.caretTop = static_cast<float>(yoff);
        if (line.length == 0) continue;
        c.scratch.assign(text, line.start, line.length);
        SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, c.scratch.c_str(), white);
        if (!s) continue;
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!conv) continue;
        SDL_LockSurface(conv);
        const int sw = std::min(conv->w, widest - xoff);
        const int sh = std::min(conv->h, h - yoff);
        for (int y = 0; y < sh; ++y) {
            const auto* src = static_cast<const std::uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch;
            std::uint8_t* dst = &c.pixels[(static_cast<size_t>(yoff + y) * w + xoff) * 4];
            for (int x = 0; x < sw; ++x) {
                dst[x * 4 + 0] = 255;
                dst[x * 4 + 1] = 255;
                dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = std::max(dst[x * 4 + 3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(conv);
        SDL_FreeSurface(conv);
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
