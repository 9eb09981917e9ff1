#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

// Plays a streamed clip on one OpenAL source through a short queue of
// buffers that the streamer thread (AudioStreamer) keeps topped up. Loops
// wrap inside a buffer, so the seam is sample-exact. The owning voice calls
// in from the main thread, the streamer from its own. Two locks, always taken
// in this order: the decoder lock, held by whoever decodes (the streamer's
// refill, a start), and the state lock over the queue and the flags, held
// only for moments and never across a decode, so the main thread's queries
// and cheap controls do not wait for one.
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

    // Tests only: called before each buffer is decoded, with the decoder
    // lock held and the state lock free, on the decoding thread.
    using DecodeHook = void (*)();
    static void SetDecodeHook(DecodeHook hook);

private:
    struct Queued {
        unsigned buffer;
        int frames;
    };
    // Decoder lock held: decodes the next buffer's worth into `buffer`; 0
    // when nothing is left.
    int Fill(unsigned buffer);
    void ReportDamage(const char* what);
    // Decodes and queues one buffer; false once there is nothing to add.
    bool RefillOne();
    // State lock held from here on.
    // Playing and the streamer's to feed (a paused stream is left alone).
    bool Feeding() const { return m_Started && m_Active && !m_Paused && !m_Released; }
    unsigned TakeFree();
    // Queues a decoded buffer unless the stream was reset while it was being
    // decoded (it goes back to the free list then); true when queued.
    bool QueueDecoded(unsigned buffer, int frames, bool done, unsigned generation);
    void Unqueue();
    // Stops the source and empties its queue.
    void Reset();

    std::shared_ptr<AudioClip> m_Clip;
    unsigned m_Source;
    // Set when the stream is made, read-only after (but the loop flag).
    void* m_Decoder = nullptr;  // SNDFILE*, kept out of the header
    int m_Format = 0;
    int m_BufferFrames = 0;
    std::array<unsigned, kBuffers> m_Buffers{};
    std::atomic<bool> m_Loop{false};  // read by the decoder at the loop point

    std::mutex m_DecodeMutex;
    std::vector<std::int16_t> m_Scratch;
    int m_ReadFrame = 0;  // clip frame the decoder reads next
    bool m_DecoderDone = false;
    bool m_Damaged = false;

    std::mutex m_StateMutex;
    std::array<unsigned, kBuffers> m_Free{};
    int m_FreeCount = 0;
    unsigned m_Filling = 0;  // taken off the free list, being decoded into
    std::array<Queued, kBuffers> m_Queue{};  // in play order
    int m_QueuedCount = 0;
    int m_QueueStart = 0;  // clip frame where the first queued buffer begins
    unsigned m_Generation = 0;  // bumped by every reset of the queue
    bool m_AllQueued = false;   // the decoder reached the end and all it made is queued
    bool m_Active = false;
    bool m_Started = false;  // a prepared source is not the streamer's to play
    bool m_Paused = false;
    bool m_Released = false;
};

}  // namespace engine
