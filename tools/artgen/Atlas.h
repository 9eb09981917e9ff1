#pragma once
// Sprites, atlases, packing and the on-disk format the renderer loads.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

// Draws one sprite into a w x h canvas whose origin is the top-left corner.
using DrawFn = std::function<void(cairo_t* cr, int w, int h)>;

struct SpriteDef {
    std::string name;
    int w = 0, h = 0;
    double pivotX = 0.5, pivotY = 0.5;  // normalised, (0,0) bottom-left
    std::array<int, 4> border{0, 0, 0, 0};  // l, b, r, t in pixels; nine-slice only
    std::array<int, 4> trim{0, 0, 0, 0};    // l, b, r, t clear pixels cut off by Trim()
    DrawFn draw;

    cairo_surface_t* image = nullptr;  // filled by Render()
    int x = 0, y = 0;                  // placement in its page
    int page = 0;                      // filled by Pack()
};

inline SpriteDef Sprite(std::string name, int w, int h, DrawFn fn) {
    SpriteDef s;
    s.name = std::move(name);
    s.w = w;
    s.h = h;
    s.draw = std::move(fn);
    return s;
}

// A sprite drawn as nine slices: `border` (left, bottom, right, top pixels) keeps its size.
inline SpriteDef NineSlice(std::string name, int w, int h, std::array<int, 4> border, DrawFn fn) {
    SpriteDef s = Sprite(std::move(name), w, h, std::move(fn));
    s.border = border;
    return s;
}

struct AtlasDef {
    std::string name;          // file stem
    std::string dir;           // folder under the asset root ("atlas", "CharacterResources")
    double pixelsPerUnit = 0;
    bool global = true;        // part of the global sprite table (atlas/index.json)
    // Sprites cut to their drawn pixels (Trim); only for art drawn at its
    // pivot by sprite renderers, never for UI images stretched to a rect.
    bool trim = false;
    // Which pages also get a half-size copy (<stem>_half.ltx): those the
    // game draws minified on every screen up to its reference size, which
    // small screens then read instead of the full page. OwnPages: those of
    // one world or one language.
    enum class HalfSize : std::uint8_t { None, OwnPages, AllPages };
    HalfSize halfSize = HalfSize::None;
    std::vector<SpriteDef> sprites;
    // Filled by Pack(): a global atlas keeps each world's own art, and each
    // language's, on a page of its own, so a match decodes only its own.
    struct Page {
        int world = -1;        // -1: every world's
        std::string language;  // "": every language's
        int width = 0, height = 0;
    };
    std::vector<Page> pages;
};

inline constexpr int kPadding = 2;  // transparent pixels between extruded sprites
inline constexpr int kExtrude = 1;  // edge pixels copied outward around each sprite
inline constexpr int kMaxAtlasSize = 4096;

void Render(SpriteDef& s);
// Cuts a rendered sprite's clear border, keeping one clear pixel on every
// side, and records the cut in `trim` (the atlas's "trim"), so the sprite
// keeps its size and pivot. The cut on the left and top is a multiple of the
// page's alignment, so the sprite's half- and quarter-size copies stay as
// they were.
void Trim(SpriteDef& s);
void Release(SpriteDef& s);
// Places every sprite on its page; false when a page does not fit kMaxAtlasSize.
bool Pack(AtlasDef& atlas);
// Writes the file whole; false, with `error` set, when it cannot.
bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error);
// Writes <root>/<dir>/<name>.json and a packed page per page (<name>.ltx,
// <name>_w<world>.ltx, and <stem>_half.ltx as `halfSize` asks), and PNG copies of the pages under `pngRoot` when it is
// given. Returns false on I/O failure.
bool Write(const AtlasDef& atlas, const std::filesystem::path& root, std::string& error,
           const std::filesystem::path& pngRoot = {});
// Names used twice within one atlas, or twice across the global atlases.
std::vector<std::string> DuplicateNames(const std::vector<AtlasDef>& atlases);

// Labelled review sheet of the sprites whose name contains `filter`.
bool WriteSheet(const std::vector<AtlasDef>& atlases, const std::filesystem::path& file, const std::string& filter,
                int cell, std::string& error);

}  // namespace artgen
