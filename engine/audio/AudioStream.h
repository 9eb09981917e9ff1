#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

// Plays a streamed clip on one OpenAL source through a short queue of
// buffers that the streamer thread (AudioStreamer) keeps topped up. Loops
// wrap inside a buffer, so the seam is sample-exact. Every member runs
// under the stream's lock: the owning voice calls in from the main thread,
// the streamer from its own.
class AudioStream {
public:
    static constexpr int kBuffers = 4;
    static constexpr double kBufferSeconds = 0.25;

    // Opens the decoder and the buffers; check ok() after. The source stays
    // the voice's; the stream only queues onto it.
    AudioStream(unsigned source, std::shared_ptr<AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    bool ok() const { return m_Decoder != nullptr; }
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }

    void SetLoop(bool loop);
    // Stops, seeks to `frame` and queues the first buffer, so a later
    // alSourcePlay (alone or with other voices) starts exactly there.
    bool Prepare(int frame);
    // Call once the source plays: from then on the streamer feeds it.
    void Started();
    // Prepare and play.
    void Start(int frame);
    void Stop();
    // Listener pause: the source holds its place and is not restarted.
    void Pause();
    void Resume();
    bool Paused();
    // The clip frame being heard; -1 when not active.
    int Position();
    // Started and not yet played to its end (an underrun still counts).
    bool Active();
    // Tops the queue up; restarts a source that ran dry. Streamer thread.
    void Refill();
    // The device is going away: drop the buffers without touching the
    // source again.
    void Release();

private:
    struct Queued {
        unsigned buffer;
        int frames;
    };
    // Decodes the next buffer's worth into `buffer`; 0 when nothing is left.
    int Fill(unsigned buffer);
    void Unqueue(bool all);
    void ReportDamage(const char* what);

    std::mutex m_Mutex;
    std::shared_ptr<AudioClip> m_Clip;
    unsigned m_Source;
    void* m_Decoder = nullptr;  // SNDFILE*, kept out of the header
    int m_Format = 0;
    int m_BufferFrames = 0;
    std::vector<std::int16_t> m_Scratch;
    std::array<unsigned, kBuffers> m_Buffers{};
    std::array<unsigned, kBuffers> m_Free{};
    int m_FreeCount = 0;
    std::array<Queued, kBuffers> m_Queue{};  // in play order
    int m_QueuedCount = 0;
    int m_QueueStart = 0;  // clip frame where the first queued buffer begins
    int m_ReadFrame = 0;   // clip frame the decoder reads next
    bool m_Loop = false;
    bool m_Active = false;
    bool m_Started = false;  // a prepared source is not the streamer's to play
    bool m_Paused = false;
    bool m_DecoderDone = false;
    bool m_Damaged = false;
    bool m_Released = false;
};

}  // namespace engine
