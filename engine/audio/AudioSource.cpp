#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
bool g_DeferStreamStarts = false;
// The groups waiting for StartDeferred, in the order they were asked for.
std::vector<std::vector<AudioSource*>>& DeferredGroups() {
    static std::vector<std::vector<AudioSource*>> groups;
    return groups;
}

ALint StateOf(unsigned source) {
    ALint state = AL_INITIAL;
    if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
}  // namespace

AudioSource::AudioSource() {
    audio_backend::Register(this);
    if (!AudioDevice::Open()) return;
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        static bool warned = false;
        if (!warned) Log::Warning("Audio: the device has no more voices; extra voices stay silent");
        warned = true;
        return;
    }
    m_Source = id;
    // Game sounds are not placed in space: fixed at the listener.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0);
}

AudioSource::~AudioSource() {
    // Whether or not it still waits (a Stop before this lets it go, and
    // leaves it listed): the next start must not see it.
    for (auto& group : DeferredGroups()) std::erase(group, this);
    m_Stream.reset();
    if (m_Source) {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
    }
    audio_backend::Unregister(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    Stop();
    if (clip != m_Clip) m_StreamFailed = false;
    m_Clip = std::move(clip);
    if (!m_Source) return;
    if (Streamed()) {
        // Handing the same clip to the voice again keeps its decoder; a new
        // one opens when the clip first plays (OpenStream).
        if (m_Stream && m_Stream->clip() != m_Clip) m_Stream.reset();
        // A looping queue would replay the queue, not the clip: the stream loops.
        alSourcei(m_Source, AL_LOOPING, AL_FALSE);
        return;
    }
    m_Stream.reset();
    alSourcei(m_Source, AL_LOOPING, m_Loop ? AL_TRUE : AL_FALSE);
    alSourcei(m_Source, AL_BUFFER, m_Clip && m_Clip->m_Buffer ? static_cast<ALint>(m_Clip->m_Buffer) : 0);
}

// Most voices of a scene's music never start in it, and setting a
// decoder up costs about 0.4 ms: it waits for the first play.
AudioStream* AudioSource::OpenStream() {
    if (!m_Stream && m_Source && Streamed() && !m_StreamFailed) {
        m_Stream = std::make_unique<AudioStream>(m_Source, m_Clip);
        if (m_Stream->ok()) {
            m_Stream->SetLoop(m_Loop);
        } else {
            m_Stream.reset();  // logged once; the voice stays silent
            m_StreamFailed = true;
        }
    }
    return m_Stream.get();
}

bool AudioSource::Playable() const {
    if (!m_Source || !m_Clip) return false;
    return m_Clip->streamed() ? !m_StreamFailed : m_Clip->m_Buffer != 0;
}

int AudioSource::Wrap(int samples) const {
    const int total = m_Clip ? m_Clip->samples() : 0;
    return total > 0 ? ((samples % total) + total) % total : 0;
}

void AudioSource::ApplyGain() {
    if (m_Source) alSourcef(m_Source, AL_GAIN, m_Mute ? 0.f : m_Volume);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.f, 1.f);
    ApplyGain();
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = pitch;
    // The library takes no rate at or below zero; hold the voice near still instead.
    if (m_Source) alSourcef(m_Source, AL_PITCH, std::max(pitch, 0.001f));
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_Stream) {
        m_Stream->SetLoop(loop);
        return;
    }
    if (m_Source && !Streamed()) alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    if (m_IgnoreListenerPause == ignore) return;
    m_IgnoreListenerPause = ignore;
    if (!audio_backend::ListenerPaused()) return;
    if (ignore)
        ResumeFromListener();
    else
        HoldForListener();
}

void AudioSource::BeginPlayback() {
    if (!Playable()) return;
    if (Streamed()) {
        if (!OpenStream()) return;
        m_Stream->Start(std::max(0, m_PendingSamples));
        m_PendingSamples = -1;
        return;
    }
    if (m_PendingSamples >= 0) {
        // An offset given to a stopped voice is taken at its next start.
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_SAMPLE_OFFSET, m_PendingSamples);
    }
    alSourcePlay(m_Source);
    m_PendingSamples = -1;
}

void AudioSource::SetDeferStreamStarts(bool defer) { g_DeferStreamStarts = defer; }

bool AudioSource::Defer(std::span<AudioSource* const> voices) {
    if (!g_DeferStreamStarts ||
        std::none_of(voices.begin(), voices.end(), [](const AudioSource* v) { return v && v->Streamed(); }))
        return false;
    std::vector<AudioSource*> group;
    for (AudioSource* v : voices) {
        if (!v || !v->m_Clip) continue;
        if (v->m_Stream) v->m_Stream->Stop();
        else if (v->m_Source) alSourceStop(v->m_Source);
        v->m_HeldByListener = true;  // counts as playing; Stop lets it go
        if (!v->m_StartDeferred) group.push_back(v);
        v->m_StartDeferred = true;
    }
    if (!group.empty()) DeferredGroups().push_back(std::move(group));
    return true;
}

void AudioSource::StartDeferred() {
    auto& groups = DeferredGroups();
    if (groups.empty()) return;
    std::vector<std::vector<AudioSource*>> due;
    due.swap(groups);
    for (std::vector<AudioSource*>& group : due) {
        std::vector<AudioSource*> start;
        for (AudioSource* v : group) {
            if (!v->m_StartDeferred) continue;
            v->m_StartDeferred = false;
            // Stopped meanwhile (Stop lets the hold go): it stays stopped.
            if (!v->m_HeldByListener) continue;
            v->m_HeldByListener = false;
            start.push_back(v);
        }
        PlayTogetherNow(start);
    }
}

void AudioSource::Play() {
    if (!m_Clip) return;
    if (audio_backend::ListenerPaused() && !m_IgnoreListenerPause) {
        if (m_Stream)
            m_Stream->Stop();
        else if (m_Source)
            alSourceStop(m_Source);
        m_HeldByListener = true;
        return;
    }
    AudioSource* self = this;
    if (Defer({&self, 1})) return;
    m_HeldByListener = false;
    BeginPlayback();
}

void AudioSource::PlayTogether(std::span<AudioSource* const> voices) {
    if (!Defer(voices)) PlayTogetherNow(voices);
}

void AudioSource::PlayTogetherNow(std::span<AudioSource* const> voices) {
    AudioDevice::Batch batch;
    std::array<ALuint, 32> ids{};
    std::array<AudioStream*, 32> streams{};
    size_t n = 0;
    for (AudioSource* v : voices) {
        if (!v || !v->m_Clip) continue;
        if (audio_backend::ListenerPaused() && !v->m_IgnoreListenerPause) {
            v->Play();
            continue;
        }
        v->m_HeldByListener = false;
        if (!v->Playable()) continue;
        if (n == ids.size()) {
            v->BeginPlayback();
            continue;
        }
        if (v->Streamed()) {
            if (!v->OpenStream()) continue;
            // Each stream queues its first buffer; one call then starts them all.
            const bool ready = v->m_Stream->Prepare(std::max(0, v->m_PendingSamples));
            v->m_PendingSamples = -1;
            if (!ready) continue;
            streams[n] = v->m_Stream.get();
        } else if (v->m_PendingSamples >= 0) {
            alSourceStop(v->m_Source);
            alSourcei(v->m_Source, AL_SAMPLE_OFFSET, v->m_PendingSamples);
            v->m_PendingSamples = -1;
        }
        ids[n++] = v->m_Source;
    }
    if (n) alSourcePlayv(static_cast<ALsizei>(n), ids.data());
    for (size_t i = 0; i < n; ++i)
        if (streams[i]) streams[i]->Started();
}

void AudioSource::SetTimeSamplesTogether(std::span<AudioSource* const> voices, int samples) {
    AudioDevice::Batch batch;
    std::array<ALuint, 32> ids{};
    std::array<AudioStream*, 32> streams{};
    size_t n = 0;
    for (AudioSource* v : voices) {
        if (!v) continue;
        // A playing stream restarts from the new place; the restarts go out together.
        if (v->m_Stream && !v->m_HeldByListener && n < ids.size() && v->m_Stream->Active()) {
            if (v->m_Stream->Prepare(v->Wrap(samples))) {
                ids[n] = v->m_Source;
                streams[n++] = v->m_Stream.get();
            }
            continue;
        }
        v->SetTimeSamples(samples);
    }
    if (n) alSourcePlayv(static_cast<ALsizei>(n), ids.data());
    for (size_t i = 0; i < n; ++i) streams[i]->Started();
}

void AudioSource::Stop() {
    m_HeldByListener = false;
    m_StartDeferred = false;
    m_PendingSamples = -1;
    if (m_Stream)
        m_Stream->Stop();
    else if (m_Source)
        alSourceStop(m_Source);
}

bool AudioSource::isPlaying() const {
    if (m_HeldByListener) return true;
    if (m_Stream) return m_Stream->Active();
    return StateOf(m_Source) == AL_PLAYING;
}

int AudioSource::timeSamples() const {
    if (m_Stream) {
        const int at = m_Stream->Position();
        return at >= 0 ? at : std::max(0, m_PendingSamples);
    }
    const ALint state = StateOf(m_Source);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(m_Source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }
    return std::max(0, m_PendingSamples);
}

float AudioSource::time() const {
    if (m_Stream) return m_Clip->frequency() > 0 ? static_cast<float>(timeSamples()) / static_cast<float>(m_Clip->frequency()) : 0.f;
    const ALint state = StateOf(m_Source);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALfloat offset = 0;
        alGetSourcef(m_Source, AL_SEC_OFFSET, &offset);
        return offset;
    }
    if (!m_Clip || m_Clip->frequency() <= 0) return 0.f;
    return static_cast<float>(std::max(0, m_PendingSamples)) / static_cast<float>(m_Clip->frequency());
}

void AudioSource::SetTimeSamples(int samples) {
    if (!m_Clip || m_Clip->samples() <= 0) return;
    samples = Wrap(samples);
    if (m_Stream) {
        if (!m_HeldByListener && m_Stream->Active())
            m_Stream->Start(samples);
        else
            m_PendingSamples = samples;
        if (m_HeldByListener) m_Stream->Stop();  // restarts from the new place when the pause ends
        return;
    }
    const ALint state = StateOf(m_Source);
    if (state == AL_PLAYING || state == AL_PAUSED)
        alSourcei(m_Source, AL_SAMPLE_OFFSET, samples);
    else
        m_PendingSamples = samples;
}

void AudioSource::SetTime(float seconds) {
    if (!m_Clip) return;
    SetTimeSamples(static_cast<int>(std::lround(static_cast<double>(seconds) * m_Clip->frequency())));
}

void AudioSource::HoldForListener() {
    if (m_HeldByListener) return;
    if (m_Stream) {
        if (!m_Stream->Active()) return;
        m_Stream->Pause();
        m_HeldByListener = true;
        return;
    }
    if (StateOf(m_Source) == AL_PLAYING) {
        alSourcePause(m_Source);
        m_HeldByListener = true;
    }
}

void AudioSource::ResumeFromListener() {
    if (!m_HeldByListener) return;
    m_HeldByListener = false;
    if (m_Stream && m_Stream->Paused())
        m_Stream->Resume();
    else if (!m_Stream && StateOf(m_Source) == AL_PAUSED)
        alSourcePlay(m_Source);
    else
        BeginPlayback();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
