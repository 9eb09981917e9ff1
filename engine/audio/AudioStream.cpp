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
std::atomic<AudioStream::DecodeHook> g_DecodeHook{nullptr};
}  // namespace

void AudioStream::SetDecodeHook(DecodeHook hook) { g_DecodeHook = hook; }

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
    std::lock_guard<std::mutex> decoding(m_DecodeMutex);
    std::lock_guard<std::mutex> state(m_StateMutex);
    if (!m_Released) {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteBuffers(kBuffers, m_Buffers.data());
    }
    sf_close(Decoder(m_Decoder));
}

void AudioStream::Release() {
    // The decoder lock first: no decode may be writing into a buffer that goes.
    std::lock_guard<std::mutex> decoding(m_DecodeMutex);
    std::lock_guard<std::mutex> state(m_StateMutex);
    if (!m_Decoder || m_Released) return;
    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);
    alDeleteBuffers(kBuffers, m_Buffers.data());
    m_Released = true;
    m_Active = false;
}

// The decoder reads the flag at the loop point; no lock needed.
void AudioStream::SetLoop(bool loop) { m_Loop = loop; }

void AudioStream::ReportDamage(const char* what) {
    if (m_Damaged) return;
    m_Damaged = true;
    Log::Error("Audio: " + m_Clip->streamFile().string() + " is damaged (" + what + "); the track plays no further");
}

int AudioStream::Fill(unsigned buffer) {
    if (const DecodeHook hook = g_DecodeHook) hook();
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
    // The buffer is off the free list and not queued: no other thread touches it.
    if (got > 0)
        alBufferData(buffer, m_Format, m_Scratch.data(), static_cast<ALsizei>(static_cast<size_t>(got) * static_cast<size_t>(channels) * sizeof(std::int16_t)),
                     m_Clip->frequency());
    return got;
}

unsigned AudioStream::TakeFree() {
    m_Filling = m_Free[static_cast<size_t>(--m_FreeCount)];
    return m_Filling;
}

bool AudioStream::QueueDecoded(unsigned buffer, int frames, bool done, unsigned generation) {
    m_Filling = 0;
    const bool current = generation == m_Generation;
    if (!current || frames <= 0) {
        m_Free[static_cast<size_t>(m_FreeCount++)] = buffer;
        if (current) m_AllQueued = true;
        return false;
    }
    // A source that ran dry while this buffer was decoded restarts on it at
    // once: left stopped, it would read as played to its end once the last
    // buffer is queued. A stopped source counts every queued buffer as
    // played, so what it played goes first.
    bool restart = false;
    if (Feeding()) {
        ALint state = AL_INITIAL;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        restart = state == AL_STOPPED;
        if (restart) Unqueue();
    }
    alSourceQueueBuffers(m_Source, 1, &buffer);
    m_Queue[static_cast<size_t>(m_QueuedCount++)] = {buffer, frames};
    m_AllQueued = done;
    if (restart) alSourcePlay(m_Source);
    return true;
}

void AudioStream::Unqueue() {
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

void AudioStream::Reset() {
    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);
    // A buffer being decoded comes back through QueueDecoded, as stale.
    m_FreeCount = 0;
    for (unsigned b : m_Buffers)
        if (b != m_Filling) m_Free[static_cast<size_t>(m_FreeCount++)] = b;
    m_QueuedCount = 0;
    m_AllQueued = false;
    ++m_Generation;
}

bool AudioStream::Prepare(int frame) {
    // Seeking needs the decoder, so a start waits for a decode of this stream
    // in progress on the streamer (one buffer at most; starts are rare). The
    // state lock is free meanwhile, and during this decode too.
    std::lock_guard<std::mutex> decoding(m_DecodeMutex);
    std::unique_lock<std::mutex> state(m_StateMutex);
    m_Active = false;
    m_Started = false;
    m_Paused = false;
    if (!m_Decoder || m_Released || m_Damaged) return false;
    Reset();
    const int total = m_Clip->samples();
    if (total <= 0) return false;
    frame = ((frame % total) + total) % total;
    m_QueueStart = frame;
    const unsigned generation = m_Generation;
    // One buffer now, so starting is cheap; the streamer adds the rest.
    const unsigned b = TakeFree();
    state.unlock();
    int n = 0;
    if (sf_seek(Decoder(m_Decoder), frame, SEEK_SET) < 0) {
        ReportDamage("it cannot be searched");
    } else {
        m_ReadFrame = frame;
        m_DecoderDone = false;
        n = Fill(b);
    }
    const bool done = m_DecoderDone;
    state.lock();
    if (!QueueDecoded(b, n, done, generation)) return false;
    m_Active = true;
    return true;
}

void AudioStream::Started() {
    {
        std::lock_guard<std::mutex> state(m_StateMutex);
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
    std::lock_guard<std::mutex> state(m_StateMutex);
    m_Active = false;
    m_Started = false;
    m_Paused = false;
    if (!m_Decoder || m_Released) return;
    Reset();
}

void AudioStream::Pause() {
    std::lock_guard<std::mutex> state(m_StateMutex);
    if (!m_Active || m_Released) return;
    m_Paused = true;
    alSourcePause(m_Source);
}

void AudioStream::Resume() {
    {
        std::lock_guard<std::mutex> state(m_StateMutex);
        if (!m_Paused || m_Released) return;
        m_Paused = false;
        // A source that ran dry before the pause would replay its queue from
        // the top: it drops what it played, and the streamer restarts it on
        // fresh data.
        ALint st = AL_INITIAL;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED) Unqueue();
        if (m_QueuedCount > 0) alSourcePlay(m_Source);
    }
    AudioStreamer::Wake();
}

bool AudioStream::Paused() {
    std::lock_guard<std::mutex> state(m_StateMutex);
    return m_Paused;
}

int AudioStream::Position() {
    std::lock_guard<std::mutex> state(m_StateMutex);
    if (!m_Active || m_Released) return -1;
    ALint offset = 0;
    alGetSourcei(m_Source, AL_SAMPLE_OFFSET, &offset);
    return (m_QueueStart + offset) % std::max(1, m_Clip->samples());
}

bool AudioStream::Active() {
    std::lock_guard<std::mutex> state(m_StateMutex);
    if (!m_Active || m_Released) return false;
    if (m_Started && m_AllQueued) {
        ALint st = AL_INITIAL;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED) m_Active = false;  // played to its end
    }
    return m_Active;
}

bool AudioStream::RefillOne() {
    std::lock_guard<std::mutex> decoding(m_DecodeMutex);
    std::unique_lock<std::mutex> state(m_StateMutex);
    if (!Feeding() || m_QueuedCount == kBuffers || m_FreeCount == 0 || m_AllQueued) return false;
    const unsigned generation = m_Generation;
    const unsigned b = TakeFree();
    state.unlock();
    const int n = Fill(b);
    const bool done = m_DecoderDone;
    state.lock();
    return QueueDecoded(b, n, done, generation) && !done;
}

// The decoder lock is taken per buffer, so a start waits for one decode at
// most, and a reset between buffers ends the pass. A paused stream is left
// alone: it plays nothing, and a paused source that had run dry would count
// its whole queue as played.
void AudioStream::Refill() {
    {
        std::lock_guard<std::mutex> state(m_StateMutex);
        if (!Feeding()) return;
        Unqueue();
    }
    for (int i = 0; i < kBuffers && RefillOne(); ++i) {
    }
    std::lock_guard<std::mutex> state(m_StateMutex);
    if (!Feeding()) return;
    ALint st = AL_INITIAL;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &st);
    if (st != AL_STOPPED) return;
    if (m_QueuedCount > 0)
        alSourcePlay(m_Source);  // ran dry (a long stall): carry on
    else if (m_AllQueued)
        m_Active = false;
}

}  // namespace engine
