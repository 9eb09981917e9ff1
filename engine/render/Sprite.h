#pragma once
#include <array>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

// Texture pixels, origin at the top-left corner of the image.
struct RectInt {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectInt&) const = default;
};

// A rectangle of floats: target pixels (origin top-left) in RenderContext,
// normalised units for camera viewports.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectF&) const = default;
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

// A named region of a texture. Sprites belong to their atlas and stay valid
// as long as it does; atlases loaded through SpriteAtlas::LoadCached live for
// the whole process.
// A trimmed sprite is stored without the clear pixels round its art: `rect`
// holds what is left and `trim` how much was cut off each side, so size,
// pivot and placement stay those of the whole sprite. Sprite renderers and
// simple UI images honour the trim; sliced and filled images and particles
// draw the stored rect (the art generator trims none of theirs).
struct Sprite {
    TexturePtr texture;
    RectInt rect;                   // region in the texture
    Vector2 pivot{0.5f, 0.5f};      // normalised within the whole sprite, (0,0) = bottom-left
    float pixelsPerUnit = 100;
    std::array<float, 4> border{};  // nine-slice insets in pixels: left, bottom, right, top
    std::array<float, 4> trim{};    // clear pixels cut off: left, bottom, right, top
    std::string name;

    // The whole sprite's size in pixels, trimmed parts included.
    float fullWidth() const { return static_cast<float>(rect.w) + trim[0] + trim[2]; }
    float fullHeight() const { return static_cast<float>(rect.h) + trim[1] + trim[3]; }
    bool trimmed() const { return trim[0] > 0 || trim[1] > 0 || trim[2] > 0 || trim[3] > 0; }
    // Size of the whole sprite in world units.
    Vector2 worldSize() const { return {fullWidth() / pixelsPerUnit, fullHeight() / pixelsPerUnit}; }
    // Texture coordinates of the region (u0,v0 top-left .. u1,v1 bottom-right).
    float u0() const { return texture ? float(rect.x) / texture->width() : 0.f; }
    float v0() const { return texture ? float(rect.y) / texture->height() : 0.f; }
    float u1() const { return texture ? float(rect.x + rect.w) / texture->width() : 1.f; }
    float v1() const { return texture ? float(rect.y + rect.h) / texture->height() : 1.f; }
    bool hasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

}  // namespace engine
