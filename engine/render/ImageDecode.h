#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// The size an encoded PNG or JPEG declares in its header, read without
// decoding it; false for anything else (or a header cut short).
bool PeekImageSize(const std::uint8_t* data, std::size_t size, int& width, int& height, std::string& format);

// Decodes a PNG or JPEG held in memory into a texture. The declared size is
// checked before anything is decoded, so a small file cannot unpack into a
// huge image. nullptr, with `error` set, for other content, a broken image
// or one larger than maxWidth x maxHeight. Safe from any thread.
TexturePtr DecodeTexture(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, std::string& error,
                         std::string name = {});

}  // namespace engine
