#pragma once
#include <cstdint>
#include <filesystem>

namespace engine {

// The format and length of an Ogg Vorbis file read from its first and last
// pages alone, without setting a decoder up (asking one costs about 0.7 ms
// a file, most of it building its code books). Only a plain, complete file answers: one
// logical stream that starts with the Vorbis identification header and
// ends with a whole end-of-stream page; anything else is false, and the
// caller asks the decoder.
struct OggVorbisInfo {
    int channels = 0;
    int frequency = 0;
    std::int64_t frames = 0;

    static bool Read(const std::filesystem::path& file, OggVorbisInfo& out);
};

}  // namespace engine
