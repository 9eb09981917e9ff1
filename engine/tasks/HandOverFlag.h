#pragma once
#include <atomic>

namespace engine {

// A one-way "result is ready" signal between threads: the producer stores its
// result, then raises; the consumer that sees the flag raised also sees the result.
class HandOverFlag {
public:
    void Raise() { m_Flag.store(true, std::memory_order_release); }
    void Clear() { m_Flag.store(false, std::memory_order_release); }
    bool IsRaised() const { return m_Flag.load(std::memory_order_acquire); }
    // Clears the flag and tells whether it was raised: one consumer wins.
    bool TryTake() { return m_Flag.exchange(false, std::memory_order_acq_rel); }

private:
    std::atomic<bool> m_Flag{false};
};

}  // namespace engine
