#include "engine/audio/AudioStreamer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace engine {
namespace {

constexpr auto kPeriod = std::chrono::milliseconds(30);

struct StreamerState {
    std::mutex streamsMutex;  // held for a whole pass: removal waits for it
    std::vector<AudioStream*> streams;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool woken = false;
    bool stopping = false;
    bool manual = false;
    std::atomic<bool> halted{false};
    std::thread thread;
};

// Never destroyed: streams held in statics may go away during exit.
StreamerState& State() {
    static auto* s = new StreamerState;
    return *s;
}

void Run() {
    StreamerState& s = State();
    for (;;) {
        AudioStreamer::Pump();
        std::unique_lock<std::mutex> lock(s.wakeMutex);
        s.wake.wait_for(lock, kPeriod, [&] { return s.woken || s.stopping; });
        if (s.stopping) return;
        s.woken = false;
    }
}

}  // namespace

void AudioStreamer::Add(AudioStream* stream) {
    StreamerState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.streamsMutex);
        s.streams.push_back(stream);
    }
    std::lock_guard<std::mutex> lock(s.wakeMutex);
    if (!s.thread.joinable() && !s.manual) {
        s.stopping = false;
        s.thread = std::thread(Run);
    }
}

void AudioStreamer::Remove(AudioStream* stream) {
    StreamerState& s = State();
    std::lock_guard<std::mutex> lock(s.streamsMutex);
    std::erase(s.streams, stream);
}

void AudioStreamer::Pump() {
    StreamerState& s = State();
    if (s.halted) return;
    std::lock_guard<std::mutex> lock(s.streamsMutex);
    for (AudioStream* stream : s.streams) stream->Refill();
}

void AudioStreamer::Wake() {
    StreamerState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.wakeMutex);
        s.woken = true;
    }
    s.wake.notify_one();
}

void AudioStreamer::Halt(bool halted) { State().halted = halted; }

void AudioStreamer::SetManual(bool manual) {
    if (manual) Shutdown();
    StreamerState& s = State();
    std::lock_guard<std::mutex> lock(s.wakeMutex);
    s.manual = manual;
}

void AudioStreamer::Shutdown() {
    StreamerState& s = State();
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(s.wakeMutex);
        s.stopping = true;
        t = std::move(s.thread);
    }
    s.wake.notify_one();
    if (t.joinable()) t.join();
    std::lock_guard<std::mutex> lock(s.wakeMutex);
    s.stopping = false;
    s.woken = false;
}

}  // namespace engine
