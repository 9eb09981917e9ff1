#include "engine/tasks/TaskGroup.h"

#include "engine/tasks/RunLogged.h"

namespace engine {

TaskGroup::TaskGroup(WorkerPool& pool) : m_Pool(pool) {}

void TaskGroup::Run(std::function<void()> fn, std::string what) {
    {
        std::lock_guard lock(m_State->mutex);
        ++m_State->pending;
    }
    std::function<void()> task = [state = m_State, fn = std::move(fn), what = std::move(what)]() mutable {
        if (!state->cancelled) RunLogged(fn, what);
        fn = nullptr;  // what it captured goes before the count says the task is over
        std::lock_guard lock(state->mutex);
        if (--state->pending == 0) state->done.notify_all();
    };
    // A pool shutting down refuses it: run it here, so the count still ends.
    if (!m_Pool.TrySubmit(task)) task();
}

bool TaskGroup::Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_State->mutex);
    return m_State->done.wait_for(lock, timeout, [this] { return m_State->pending == 0; });
}

void TaskGroup::Cancel() { m_State->cancelled = true; }

bool TaskGroup::Cancelled() const { return m_State->cancelled; }

std::size_t TaskGroup::Pending() const {
    std::lock_guard lock(m_State->mutex);
    return m_State->pending;
}

}  // namespace engine
