#pragma once
#include <cstddef>
#include <functional>

namespace engine {

// Continuations posted from any thread, run on the main thread by the
// Runtime once per frame, in the order they were posted.
class MainThreadQueue {
public:
    static void Post(std::function<void()> fn);

    // Runs everything posted before the call; work posted while it runs waits
    // for the next call, so a continuation that posts again cannot stall a frame.
    // Returns how many ran. Allocates nothing when the queue is empty.
    static std::size_t RunPending();

    static std::size_t PendingCount();
    // Drops what is queued without running it (tests, shutdown).
    static void Clear();
};

}  // namespace engine
