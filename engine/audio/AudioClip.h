#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace audio_backend {
void ReleaseAll();
}

// Sound data, mono or stereo 16-bit. A short clip (WAV) is decoded into a
// device buffer at load; an Ogg clip is streamed: only its format and
// length are read at load and the voice playing it decodes as it goes
// (AudioStream). Clips are immutable and shared; the length stays known
// even when the game runs silent, so timing that depends on it still works.
class AudioClip {
public:
    // PCM as read from a file, interleaved floats in -1..1.
    struct Pcm {
        std::vector<float> samples;
        int channels = 0;
        int frequency = 0;
        size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    };

    // A clip under the asset root ("audio/sfx/Hit_Stomp.wav"), decoded once
    // per process; ".ogg" files are streamed. Null (and one error line
    // naming the file) when it cannot be read.
    static std::shared_ptr<AudioClip> Load(std::string_view assetPath);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> interleaved, int channels, int frequency);
    static void ClearCache();

    // Reads WAV, OGG, FLAC... through libsndfile; false with a reason.
    static bool Decode(const std::filesystem::path& file, Pcm& out, std::string* error = nullptr);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return m_Name; }
    float length() const { return m_Frequency ? static_cast<float>(m_Samples) / static_cast<float>(m_Frequency) : 0.f; }
    int samples() const { return m_Samples; }
    int frequency() const { return m_Frequency; }
    int channels() const { return m_Channels; }
    // Whether the data lives on a device, or can be streamed to one (false while silent).
    bool loaded() const;
    bool streamed() const { return !m_StreamFile.empty(); }
    const std::filesystem::path& streamFile() const { return m_StreamFile; }

private:
    friend class AudioSource;
    friend void audio_backend::ReleaseAll();
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const float> interleaved, int channels, int frequency);
    static std::shared_ptr<AudioClip> CreatePcm16(std::string name, std::span<const short> interleaved, int channels, int frequency);
    static std::shared_ptr<AudioClip> OpenStream(const std::filesystem::path& file);

    std::string m_Name;
    int m_Samples = 0;
    int m_Frequency = 0;
    int m_Channels = 0;
    unsigned m_Buffer = 0;
    std::filesystem::path m_StreamFile;
};

}  // namespace engine
