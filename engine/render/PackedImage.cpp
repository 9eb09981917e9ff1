#include "engine/render/PackedImage.h"

#include <zstd.h>

#include <cstring>
#include <fstream>

#include "engine/core/FileBytes.h"

namespace engine {
namespace {

std::uint32_t Word(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The magic and a size in range, from the first kHeaderBytes of a file.
bool ReadHeader(const char* header, int maxSide, std::uint32_t& w, std::uint32_t& h, std::string& error) {
    if (std::memcmp(header, PackedImage::kMagic, sizeof PackedImage::kMagic) != 0) {
        error = "is not a packed image";
        return false;
    }
    w = Word(&header[4]);
    h = Word(&header[8]);
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(maxSide) || h > static_cast<std::uint32_t>(maxSide)) {
        error = "has a size the renderer cannot take (" + std::to_string(w) + " x " + std::to_string(h) + ", at most " +
                std::to_string(maxSide) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool PackedImage::ReadSize(const std::filesystem::path& file, int maxSide, int& width, int& height, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    char header[kHeaderBytes];
    if (!in.read(header, kHeaderBytes)) {
        error = "truncated (no header)";
        return false;
    }
    std::uint32_t w = 0, h = 0;
    if (!ReadHeader(header, maxSide, w, h, error)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PackedImage::Read(const std::filesystem::path& file, int maxSide, int& width, int& height,
                       PixelBytes& pixels, std::string& error) {
    std::string data;
    return ReadBytes(file, data, error) && Unpack(data, maxSide, width, height, pixels, error);
}

bool PackedImage::ReadBytes(const std::filesystem::path& file, std::string& data, std::string& error) {
    if (!FileBytes::Read(file, data)) {
        error = "cannot be read";
        return false;
    }
    if (data.size() < static_cast<size_t>(kHeaderBytes)) {
        error = "truncated (no header)";
        return false;
    }
    return true;
}

bool PackedImage::Unpack(const std::string& data, int maxSide, int& width, int& height, PixelBytes& pixels,
                         std::string& error) {
    if (data.size() < static_cast<size_t>(kHeaderBytes)) {
        error = "truncated (no header)";
        return false;
    }
    std::uint32_t w = 0, h = 0;
    if (!ReadHeader(data.data(), maxSide, w, h, error)) return false;
    const size_t expected = static_cast<size_t>(w) * h * 4;
    const char* frame = data.data() + kHeaderBytes;
    const size_t frameSize = data.size() - kHeaderBytes;
    const unsigned long long content = ZSTD_getFrameContentSize(frame, frameSize);
    if (content == ZSTD_CONTENTSIZE_ERROR || content != expected) {
        error = "is truncated or corrupt (bad pixel frame)";
        return false;
    }
    pixels.resize(expected);
    const size_t got = ZSTD_decompress(pixels.data(), expected, frame, frameSize);
    if (ZSTD_isError(got) || got != expected) {
        pixels.clear();
        error = std::string("is truncated or corrupt (") + (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "short") + ")";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PackedImage::Write(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
                        std::string& error, int level) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = "nothing to write";
        return false;
    }
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    std::vector<char> out(kHeaderBytes + ZSTD_compressBound(bytes));
    const size_t n = ZSTD_compress(out.data() + kHeaderBytes, out.size() - kHeaderBytes, rgba, bytes, level);
    if (ZSTD_isError(n)) {
        error = ZSTD_getErrorName(n);
        return false;
    }
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    const std::uint32_t words[3] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b) out[static_cast<size_t>(4 + i * 4 + b)] = static_cast<char>((words[i] >> (8 * b)) & 0xff);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(kHeaderBytes + n));
    f.close();
    if (!f) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
