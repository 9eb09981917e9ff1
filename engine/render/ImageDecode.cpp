/*
 * Turns PNG or JPEG bytes into a texture in two stages. The header is parsed by hand first, which
 * yields the size and the format name; only an image within the limits reaches SDL_image, using
 * that name to pick the decoder. The decoded surface is converted to RGBA, measured again, packed
 * into a buffer without row padding and handed to Texture. Every failure returns null with a
 * message in `error`.
 */
#include "engine/render/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
int Be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

bool PeekPng(const std::uint8_t* d, std::size_t n, int& w, int& h) {
    static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature (8), the chunk length (4), the "IHDR" type (4), and the width
    // and height (4 each).
    if (n < 24 || std::memcmp(d, kSig, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t uw = Be32(d + 16), uh = Be32(d + 20);
    if (uw == 0 || uh == 0 || uw > 0x7FFFFFFF || uh > 0x7FFFFFFF) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

// Walks the markers up to the first start-of-frame.
bool PeekJpeg(const std::uint8_t* d, std::size_t n, int& w, int& h) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        const std::uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's, hence the minimum of 2. A
        // stored 16 moves i on by 18.
        const int len = Be16(d + i + 2);
        if (len < 2) return false;
        // C4, C8 and CC lie within the frame-header range but do not start a frame.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // After marker and length comes one precision byte, then height at i + 5 and width at
            // i + 7, so the last byte needed is i + 8.
            if (i + 9 > n) return false;
            h = Be16(d + i + 5);
            w = Be16(d + i + 7);
            return w > 0 && h > 0;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // scan data before any frame header
        i += 2 + static_cast<std::size_t>(len);
    }
    return false;
}

}  // namespace

bool PeekImageSize(const std::uint8_t* data, std::size_t size, int& width, int& height, std::string& format) {
    if (!data) return false;
    if (PeekPng(data, size, width, height)) {
        format = "PNG";
        return true;
    }
    if (PeekJpeg(data, size, width, height)) {
        format = "JPG";
        return true;
    }
    return false;
}

TexturePtr DecodeTexture(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, std::string& error,
                         std::string name) {
    int w = 0, h = 0;
    std::string format;
    if (!PeekImageSize(data, size, w, h, format)) {
        error = "not a PNG or JPEG image";
        return nullptr;
    }
    if (w > maxWidth || h > maxHeight) {
        error = "image too large: " + std::to_string(w) + "x" + std::to_string(h) + " (at most " +
                std::to_string(maxWidth) + "x" + std::to_string(maxHeight) + ")";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close `rw` itself, on failure too, so it must not be closed again
    // here.
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, format.c_str()) : nullptr;
    if (!loaded) {
        error = std::string("image could not be decoded: ") + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("image could not be converted: ") + SDL_GetError();
        return nullptr;
    }
    // The decoder is the judge of the real size; the header may have lied.
    if (rgba->w > maxWidth || rgba->h > maxHeight) {
        SDL_FreeSurface(rgba);
        error = "image too large";
        return nullptr;
    }
    // Rows are copied one by one because a surface's pitch may exceed w * 4, while this buffer has
    // no gaps between rows.
    std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    // The size has to be read before the surface is freed.
    const int outW = rgba->w, outH = rgba->h;
    SDL_FreeSurface(rgba);
    TexturePtr t = Texture::FromRGBA(outW, outH, px.data(), std::move(name));
    if (!t) error = "image could not be made into a texture";
    return t;
}

}  // namespace engine
