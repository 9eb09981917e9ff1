#pragma once
// The runtime's page format (engine/render/PackedImage.h): "LTX1", width,
// height, 0 as little-endian words, then one zstd frame of straight-alpha RGBA.

#include <cairo.h>

#include <filesystem>
#include <string>

namespace artgen {

// The world whose scenes alone draw a global sprite (elements, combo counter
// icons, arenas), or -1 for art every world shares.
int WorldOfSprite(const std::string& name);
// The language a global sprite is drawn in alone ("eng", "spa": the move
// names), or "" for art of every language.
std::string LanguageOfSprite(const std::string& name);

// Writes an ARGB32 cairo surface as a packed page, unpremultiplied exactly as
// cairo's PNG writer does, so both forms decode to the same pixels; with
// `halfFile`, also its half-size copy made by the renderer's own filter.
bool WritePackedPage(cairo_surface_t* sheet, const std::filesystem::path& file, std::string& error,
                     const std::filesystem::path& halfFile = {});

}  // namespace artgen
