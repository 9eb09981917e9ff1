/*
 * Post appends to a list under a mutex; RunPending takes the whole list and runs it with the lock
 * released, so a continuation can call Post without deadlock. Two buffers change places so their
 * storage is reused.
 */
#include "engine/tasks/MainThreadQueue.h"

#include <mutex>
#include <vector>

#include "engine/tasks/RunLogged.h"

namespace engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;  // swapped with pending; keeps its capacity
};

// Never destroyed: workers may still post while statics are torn down at exit.
QueueState& Q() {
    static QueueState* state = new QueueState;
    return *state;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    QueueState& q = Q();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(std::move(fn));
}

std::size_t MainThreadQueue::RunPending() {
    QueueState& q = Q();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        if (q.pending.empty()) return 0;
        batch.swap(q.running);
        batch.swap(q.pending);  // pending gets the spare (empty) buffer
    }
    for (auto& fn : batch) RunLogged(fn, "MainThreadQueue: continuation");
    const std::size_t count = batch.size();
    // Captured objects are destroyed here, before the lock is taken, since their destructors may
    // post; the buffer keeps its capacity.
    batch.clear();
    {
        std::lock_guard lock(q.mutex);
        if (q.running.capacity() < batch.capacity()) q.running.swap(batch);
    }
    return count;
}

std::size_t MainThreadQueue::PendingCount() {
    QueueState& q = Q();
    std::lock_guard lock(q.mutex);
    return q.pending.size();
}

void MainThreadQueue::Clear() {
    QueueState& q = Q();
    // Declared outside the locked block so the closures are destroyed after the mutex is released.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.pending);
    }
}

}  // namespace engine
