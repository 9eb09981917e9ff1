#pragma once

namespace engine {

class AudioStream;

// The thread that keeps every playing stream's buffer queue topped up, so
// decoding never lands on the main thread's frame and a long frame (a scene
// load) does not starve the music. It wakes every few tens of milliseconds,
// far inside the second of sound a full queue holds, and at once when a
// stream starts. Started with the first stream.
class AudioStreamer {
public:
    static void Add(AudioStream* stream);
    // Returns once no refill of `stream` is running.
    static void Remove(AudioStream* stream);
    // One refill pass over every stream on the caller's thread (tests and
    // benchmarks that render the mix themselves drive it this way).
    static void Pump();
    static void Wake();
    // Joins the thread; the next Add starts it again.
    static void Shutdown();
    // The device was lost: refills stop (a lost device would take every
    // buffer at once, and the streamer would race through the files).
    static void Halt(bool halted);
    // Manual: no thread; whoever renders the mix calls Pump (the loopback
    // output sets this, so its refills happen exactly between renders).
    static void SetManual(bool manual);
};

}  // namespace engine
