#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/tasks/WorkerPool.h"

namespace engine {

// The tasks one service hands to a pool: counted, so that it can wait for
// them with a bound (Flush, shutdown), and cancellable (a task not started
// when Cancel is called is skipped). The count lives apart from the owner, so
// a task that outlives it still ends cleanly; an owner whose tasks use it
// keeps itself alive through what they capture (shared_from_this), never by
// waiting in its destructor. A task the pool no longer takes (shutting down)
// runs at once on the caller's thread.
class TaskGroup {
public:
    explicit TaskGroup(WorkerPool& pool = WorkerPool::Shared());
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // `what` names the task in the log line of an exception it throws.
    void Run(std::function<void()> fn, std::string what);
    // True once no task is queued or running; false when the bound passed first.
    bool Wait(std::chrono::milliseconds timeout) const;
    void Cancel();
    bool Cancelled() const;
    std::size_t Pending() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable done;
        std::size_t pending = 0;
        std::atomic<bool> cancelled{false};
    };
    WorkerPool& m_Pool;
    const std::shared_ptr<State> m_State = std::make_shared<State>();
};

}  // namespace engine
