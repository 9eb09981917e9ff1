#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/OggVorbisInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>;
    return *cache;
}
}  // namespace

bool AudioClip::Decode(const std::filesystem::path& file, Pcm& out, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) {
        if (error) *error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(f);
        if (error) *error = "no audio in it";
        return false;
    }
    out.channels = info.channels;
    out.frequency = info.samplerate;
    out.samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.f);
    const sf_count_t got = sf_readf_float(f, out.samples.data(), info.frames);
    sf_close(f);
    out.samples.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)) * static_cast<size_t>(info.channels));
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> interleaved, int channels, int frequency) {
    std::vector<short> pcm(interleaved.size());
    if (AudioDevice::Open())
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<short>(std::lround(std::clamp(interleaved[i], -1.f, 1.f) * 32767.f));
    return CreatePcm16(std::move(name), pcm, channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::CreatePcm16(std::string name, std::span<const short> interleaved, int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        Log::Error("Audio: " + name + " has " + std::to_string(channels) + " channels; only mono and stereo clips play");
        return nullptr;
    }
    if (frequency <= 0) {
        Log::Error("Audio: " + name + " has no sample rate");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->m_Name = std::move(name);
    clip->m_Channels = channels;
    clip->m_Frequency = frequency;
    clip->m_Samples = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    audio_backend::Register(clip.get());
    if (AudioDevice::Open() && clip->m_Samples > 0) {
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, interleaved.data(),
                     static_cast<ALsizei>(static_cast<size_t>(clip->m_Samples) * static_cast<size_t>(channels) * sizeof(short)), frequency);
        if (alGetError() != AL_NO_ERROR) {
            if (buffer) alDeleteBuffers(1, &buffer);
            Log::Error("Audio: the device refused the data of " + clip->m_Name);
        } else {
            clip->m_Buffer = buffer;
        }
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> interleaved, int channels, int frequency) {
    return Create(std::move(name), interleaved, channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::OpenStream(const std::filesystem::path& file) {
    // A whole Vorbis file states its format and length in its first and
    // last pages; the decoder is set up only when the clip plays. Anything
    // else is asked of the decoder, which also names what is wrong.
    OggVorbisInfo ogg;
    SF_INFO info{};
    if (OggVorbisInfo::Read(file, ogg)) {
        info.channels = ogg.channels;
        info.samplerate = ogg.frequency;
        info.frames = ogg.frames;
    } else {
        SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
        if (!f) {
            Log::Error("Audio: cannot read " + file.string() + ": " + sf_strerror(nullptr));
            return nullptr;
        }
        sf_close(f);
    }
    const std::string name = file.stem().string();
    if (info.channels != 1 && info.channels != 2) {
        Log::Error("Audio: " + file.string() + " has " + std::to_string(info.channels) + " channels; only mono and stereo clips play");
        return nullptr;
    }
    // The decoder's frame count comes from the last page it finds, so a cut
    // file states its shorter length; an empty or endless one cannot loop.
    if (info.samplerate <= 0 || info.frames <= 0 || info.frames > std::numeric_limits<int>::max()) {
        Log::Error("Audio: cannot read " + file.string() + ": no usable length of audio in it");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->m_Name = name;
    clip->m_Channels = info.channels;
    clip->m_Frequency = info.samplerate;
    clip->m_Samples = static_cast<int>(info.frames);
    clip->m_StreamFile = file;
    audio_backend::Register(clip.get());
    AudioDevice::Open();
    return clip;
}

bool AudioClip::loaded() const { return m_Buffer != 0 || (streamed() && AudioDevice::IsAvailable()); }

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    if (file.extension() == ".ogg") return OpenStream(file);
    // A 16-bit file goes to the device as it is stored: no float copy to
    // convert back, and every sample exactly the file's.
    SF_INFO info{};
    if (SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info)) {
        if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.channels >= 1 && info.samplerate >= 1 &&
            info.frames >= 0) {
            std::vector<short> pcm(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
            const sf_count_t got = sf_readf_short(f, pcm.data(), info.frames);
            sf_close(f);
            pcm.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)) * static_cast<size_t>(info.channels));
            return CreatePcm16(file.stem().string(), pcm, info.channels, info.samplerate);
        }
        sf_close(f);
    }
    Pcm pcm;
    std::string why;
    if (!Decode(file, pcm, &why)) {
        Log::Error("Audio: cannot read " + file.string() + ": " + why);
        return nullptr;
    }
    return Create(file.stem().string(), pcm.samples, pcm.channels, pcm.frequency);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view assetPath) {
    const std::filesystem::path file = Assets::Path(assetPath);
    if (file.empty()) return nullptr;  // refused and logged by Assets
    auto& cache = Cache();
    const std::string key = file.string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<AudioClip> clip = LoadFile(file);
    // A failure is remembered too: a missing file is reported once.
    cache.emplace(key, clip);
    return clip;
}

void AudioClip::ClearCache() {
    // Swap first: destroying a clip unregisters it from the backend lists.
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> old;
    old.swap(Cache());
}

AudioClip::~AudioClip() {
    if (m_Buffer) alDeleteBuffers(1, &m_Buffer);
    audio_backend::Unregister(this);
}

}  // namespace engine
