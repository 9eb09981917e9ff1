#include "engine/audio/AudioStream.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
SNDFILE* Decoder(void* d) { return static_cast<SNDFILE*>(d); }
}  // namespace

AudioStream::AudioStream(unsigned source, std::shared_ptr<AudioClip> clip) : m_Clip(std::move(clip)), m_Source(source) {
    if (!m_Clip || !m_Clip->streamed() || !m_Source) return;
    SF_INFO info{};
    SNDFILE* f = sf_open(m_Clip->streamFile().string().c_str(), SFM_READ, &info);
    if (!f) {
        Log::Error("Audio: cannot stream " + m_Clip->streamFile().string() + ": " + sf_strerror(nullptr));
        return;
    }
    if (info.channels != m_Clip->channels() || info.samplerate != m_Clip->frequency()) {
        sf_close(f);
        Log::Error("Audio: " + m_Clip->streamFile().string() + " changed since it was loaded; it stays silent");
        return;
    }
    alGetError();
    alGenBuffers(kBuffers, m_Buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        sf_close(f);
        m_Buffers.fill(0);
        Log::Error("Audio: the device has no buffers left to stream " + m_Clip->name());
        return;
    }
    m_Decoder = f;
    m_Format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_BufferFrames = static_cast<int>(std::lround(kBufferSeconds * info.samplerate));
    m_Scratch.assign(static_cast<size_t>(m_BufferFrames) * static_cast<size_t>(info.channels), 0);
    m_Free = m_Buffers;
    m_FreeCount = kBuffers;
    AudioStreamer::Add(this);
}

AudioStream::~AudioStream() {
    if (!m_Decoder) return;
    // Waits for a refill of this stream in progress on the streamer thread.
    AudioStreamer::Remove(this);
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Released) {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteBuffers(kBuffers, m_Buffers.data());
    }
    sf_close(Decoder(m_Decoder));
}

void AudioStream::Release() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Decoder || m_Released) return;
    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);
    alDeleteBuffers(kBuffers, m_Buffers.data());
    m_Released = true;
    m_Active = false;
}

void AudioStream::SetLoop(bool loop) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Loop = loop;
}

void AudioStream::ReportDamage(const char* what) {
    if (m_Damaged) return;
    m_Damaged = true;
    Log::Error("Audio: " + m_Clip->streamFile().string() + " is damaged (" + what + "); the track plays no further");
}

int AudioStream::Fill(unsigned buffer) {
    const int total = m_Clip->samples();
    const int channels = m_Clip->channels();
    int got = 0;
    bool rewound = false;
    while (got < m_BufferFrames && !m_DecoderDone) {
        const int want = std::min(m_BufferFrames - got, total - m_ReadFrame);
        if (want <= 0) {
            // The loop point: carry on from the first frame inside the same
            // buffer, so the seam has neither a gap nor a repeat.
            if (!m_Loop || rewound) {
                m_DecoderDone = true;
                break;
            }
            if (sf_seek(Decoder(m_Decoder), 0, SEEK_SET) != 0) {
                ReportDamage("it cannot be rewound");
                m_DecoderDone = true;
                break;
            }
            m_ReadFrame = 0;
            rewound = got == 0;  // a whole buffer without one frame: give up rather than spin
            continue;
        }
        const sf_count_t n = sf_readf_short(Decoder(m_Decoder), m_Scratch.data() + static_cast<size_t>(got) * static_cast<size_t>(channels), want);
        if (n <= 0) {
            ReportDamage("it ends before its stated length");
            m_DecoderDone = true;
            break;
        }
        got += static_cast<int>(n);
        m_ReadFrame += static_cast<int>(n);
        rewound = false;
    }
    if (got > 0)
        alBufferData(buffer, m_Format, m_Scratch.data(), static_cast<ALsizei>(static_cast<size_t>(got) * static_cast<size_t>(channels) * sizeof(std::int16_t)),
                     m_Clip->frequency());
    return got;
}

void AudioStream::Unqueue(bool all) {
    if (all) {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        m_Free = m_Buffers;
        m_FreeCount = kBuffers;
        m_QueuedCount = 0;
        return;
    }
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    const int total = std::max(1, m_Clip->samples());
    for (; processed > 0 && m_QueuedCount > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(m_Source, 1, &b);
        m_QueueStart = (m_QueueStart + m_Queue[0].frames) % total;
        std::copy(m_Queue.begin() + 1, m_Queue.begin() + m_QueuedCount, m_Queue.begin());
        --m_QueuedCount;
        m_Free[static_cast<size_t>(m_FreeCount++)] = b;
    }
}

bool AudioStream::Prepare(int frame) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Active = false;
    m_Started = false;
    m_Paused = false;
    if (!m_Decoder || m_Released || m_Damaged) return false;
    Unqueue(true);
    const int total = m_Clip->samples();
    if (total <= 0) return false;
    frame = ((frame % total) + total) % total;
    if (sf_seek(Decoder(m_Decoder), frame, SEEK_SET) < 0) {
        ReportDamage("it cannot be searched");
        return false;
    }
    m_ReadFrame = frame;
    m_QueueStart = frame;
    m_DecoderDone = false;
    // One buffer now, so starting is cheap; the streamer adds the rest.
    const unsigned b = m_Free[static_cast<size_t>(--m_FreeCount)];
    const int n = Fill(b);
    if (n <= 0) {
        ++m_FreeCount;
        return false;
    }
    alSourceQueueBuffers(m_Source, 1, &b);
    m_Queue[0] = {b, n};
    m_QueuedCount = 1;
    m_Active = true;
    return true;
}

void AudioStream::Started() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Started = m_Active;
    }
    AudioStreamer::Wake();
}

void AudioStream::Start(int frame) {
    if (!Prepare(frame)) return;
    alSourcePlay(m_Source);
    Started();
}

void AudioStream::Stop() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Active = false;
    m_Started = false;
    m_Paused = false;
    if (!m_Decoder || m_Released) return;
    Unqueue(true);
}

void AudioStream::Pause() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Active || m_Released) return;
    m_Paused = true;
    alSourcePause(m_Source);
}

void AudioStream::Resume() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Paused || m_Released) return;
        m_Paused = false;
        alSourcePlay(m_Source);
    }
    AudioStreamer::Wake();
}

bool AudioStream::Paused() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Paused;
}

int AudioStream::Position() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Active || m_Released) return -1;
    ALint offset = 0;
    alGetSourcei(m_Source, AL_SAMPLE_OFFSET, &offset);
    return (m_QueueStart + offset) % std::max(1, m_Clip->samples());
}

bool AudioStream::Active() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Active || m_Released) return false;
    if (m_Started && m_DecoderDone) {
        ALint state = AL_INITIAL;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) m_Active = false;  // played to its end
    }
    return m_Active;
}

void AudioStream::Refill() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Started || !m_Active || m_Released) return;
    Unqueue(false);
    while (m_QueuedCount < kBuffers && m_FreeCount > 0 && !m_DecoderDone) {
        const unsigned b = m_Free[static_cast<size_t>(m_FreeCount - 1)];
        const int n = Fill(b);
        if (n <= 0) break;
        --m_FreeCount;
        alSourceQueueBuffers(m_Source, 1, &b);
        m_Queue[static_cast<size_t>(m_QueuedCount++)] = {b, n};
    }
    ALint state = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED || m_Paused) return;
    if (m_QueuedCount > 0)
        alSourcePlay(m_Source);  // ran dry (a long stall): carry on
    else if (m_DecoderDone)
        m_Active = false;
}

}  // namespace engine
