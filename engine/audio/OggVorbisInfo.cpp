#include "engine/audio/OggVorbisInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

constexpr size_t kPageHeader = 27;  // up to the segment count
// A page is at most 27 + 255 + 255 * 255 bytes; the last one is searched for
// in the file's tail.
constexpr size_t kTail = 27 + 255 + 255 * 255;

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t Le64(const unsigned char* p) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(Le32(p)) | static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

bool IsPage(const unsigned char* p) { return std::memcmp(p, "OggS", 4) == 0 && p[4] == 0; }

// The page's own checksum (CRC-32, polynomial 0x04c11db7, unreflected, over
// the page with its checksum field as zeros): a capture pattern inside
// packet data, or a damaged page, does not pass.
bool ChecksumHolds(const unsigned char* page, size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc == Le32(page + 22);
}

}  // namespace

bool OggVorbisInfo::Read(const std::filesystem::path& file, OggVorbisInfo& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < static_cast<std::streamoff>(kPageHeader + 1 + 30)) return false;

    // The first page holds the identification header alone: channels and rate.
    std::array<unsigned char, kPageHeader + 1 + 30> first{};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(first.data()), first.size())) return false;
    if (!IsPage(first.data()) || !(first[5] & 0x02) || first[26] != 1) return false;  // beginning of stream, one segment
    if (!ChecksumHolds(first.data(), first.size())) return false;
    const unsigned char* id = first.data() + kPageHeader + 1;
    if (first[kPageHeader] != 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || Le32(id + 7) != 0) return false;
    const std::uint32_t serial = Le32(first.data() + 14);
    const int channels = id[11];
    const std::uint32_t rate = Le32(id + 12);
    if (channels < 1 || rate < 1 || rate > 1'000'000) return false;

    // The last page: the last capture pattern whose page ends exactly at the
    // end of the file, marked end of stream, of the same stream.
    const size_t tail = static_cast<size_t>(std::min<std::streamoff>(size, static_cast<std::streamoff>(kTail)));
    std::vector<unsigned char> buf(tail);
    in.seekg(size - static_cast<std::streamoff>(tail));
    if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(tail))) return false;
    for (size_t at = tail - kPageHeader + 1; at-- > 0;) {
        const unsigned char* p = buf.data() + at;
        if (!IsPage(p)) continue;
        const size_t segments = p[26];
        if (at + kPageHeader + segments > tail) continue;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += p[kPageHeader + s];
        if (at + kPageHeader + segments + body != tail) continue;
        if (!ChecksumHolds(p, tail - at)) continue;
        const std::int64_t granule = Le64(p + 6);
        if (!(p[5] & 0x04) || Le32(p + 14) != serial || granule <= 0) return false;
        out.channels = channels;
        out.frequency = static_cast<int>(rate);
        out.frames = granule;
        return true;
    }
    return false;
}

}  // namespace engine
