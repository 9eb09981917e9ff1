#pragma once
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

    // The process-wide pool; shut down at exit.
    static WorkerPool& Shared();

    // False (and a logged warning) once the pool is shutting down.
    bool Submit(std::function<void()> task);

    // Stops taking tasks, runs what is queued (or drops it when asked), joins.
    // Calling it again does nothing.
    void Shutdown(bool dropPending = false);

    // Blocks until the queue is empty and no task is running.
    void WaitIdle();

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
