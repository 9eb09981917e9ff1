#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Fixed threads for blocking work (HTTP, database). Tasks run in submission
// order per free thread; results go back through MainThreadQueue or a
// HandOverFlag. A task that throws is logged, never fatal.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threadCount);
    // Runs every task already submitted, then joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool for reads, decodes and store transactions.
    static WorkerPool& Shared();
    // The process-wide pool for network requests, whose waits and retries
    // would otherwise hold the shared pool's few threads.
    static WorkerPool& Network();
    // At exit: both pools stop taking tasks, drop what is queued and wait up
    // to `bound` for what runs (transfers are cancelled first, so they end
    // quickly); false when a task was still running when the bound passed.
    static bool ShutdownAll(std::chrono::milliseconds bound);

    // False (and a logged warning) once the pool is shutting down.
    bool Submit(std::function<void()> task);
    // As Submit, silent, for a caller that runs a refused task itself; the
    // task is left in `task` when refused.
    bool TrySubmit(std::function<void()>& task);

    // Stops taking tasks, runs what is queued (or drops it when asked), joins.
    // Calling it again does nothing.
    void Shutdown(bool dropPending = false);

    // Blocks until the queue is empty and no task is running.
    void WaitIdle();
    // As WaitIdle, for at most `timeout`; true when idle.
    bool WaitIdleFor(std::chrono::milliseconds timeout);

    std::size_t ThreadCount() const { return m_Threads.size(); }

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Queue;
    std::vector<std::thread> m_Threads;
    std::size_t m_Running = 0;
    bool m_Stopping = false;
};

}  // namespace engine
