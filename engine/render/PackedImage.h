#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/PixelBytes.h"

namespace engine {

// The art generator's fast page format: a 16-byte header ("LTX1", width,
// height, 0 as little-endian 32-bit words) and one zstd frame of
// width * height straight-alpha RGBA pixels, rows top to bottom. It decodes
// several times faster than PNG and packs smaller.
struct PackedImage {
    static constexpr char kMagic[4] = {'L', 'T', 'X', '1'};
    static constexpr int kHeaderBytes = 16;
    static constexpr const char* kExtension = ".ltx";

    // Fills width, height and pixels; false with `error` set on a missing,
    // truncated or corrupt file or a side above `maxSide`.
    static bool Read(const std::filesystem::path& file, int maxSide, int& width, int& height,
                     PixelBytes& pixels, std::string& error);
    // The same in two steps, so the file can be read on one thread and its
    // pixels unpacked on another: the file's bytes as they are, then the
    // pixels from them (every check of Read).
    static bool ReadBytes(const std::filesystem::path& file, std::string& data, std::string& error);
    static bool Unpack(const std::string& data, int maxSide, int& width, int& height, PixelBytes& pixels,
                       std::string& error);
    // The size in the header alone, with the same checks as Read.
    static bool ReadSize(const std::filesystem::path& file, int maxSide, int& width, int& height, std::string& error);
    // Writes `rgba` (width * height * 4 bytes) in this format.
    static bool Write(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
                      std::string& error, int level = 17);
};

}  // namespace engine
