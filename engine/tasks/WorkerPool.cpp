#include "engine/tasks/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tasks/RunLogged.h"

namespace engine {
namespace {
// Most sessions send nothing: quitting must not start the network pool's
// threads only to stop them. A pool first asked for after that is stopped
// at once, as it would have been with the others.
std::atomic<bool> g_NetworkStarted{false};
std::atomic<bool> g_Quit{false};
}  // namespace

WorkerPool::WorkerPool(std::size_t threadCount) {
    // Touch the log first so it outlives a static pool whose tasks log at exit.
    (void)Log::MinimumStderrLevel();
    threadCount = std::max<std::size_t>(threadCount, 1);
    m_Threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) m_Threads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

WorkerPool& WorkerPool::Shared() {
    // Blocking I/O, not CPU work: a few threads are plenty, on any core count.
    static WorkerPool pool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4));
    return pool;
}

WorkerPool& WorkerPool::Network() {
    static WorkerPool pool(4);
    g_NetworkStarted.store(true, std::memory_order_release);
    if (g_Quit.load(std::memory_order_acquire)) pool.Shutdown(true);
    return pool;
}

bool WorkerPool::ShutdownAll(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool idle = true;
    // Taken before quitting is marked: the network pool is stopped below, with the bound.
    WorkerPool* network = g_NetworkStarted.load(std::memory_order_acquire) ? &Network() : nullptr;
    g_Quit.store(true, std::memory_order_release);
    std::vector<WorkerPool*> pools;
    if (network) pools.push_back(network);
    pools.push_back(&Shared());
    for (WorkerPool* pool : pools) {
        {
            std::lock_guard lock(pool->m_Mutex);
            pool->m_Stopping = true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        idle = pool->WaitIdleFor(std::max(left, std::chrono::milliseconds(0))) && idle;
    }
    if (!idle) return false;
    if (network) network->Shutdown(true);
    Shared().Shutdown(true);
    return true;
}

bool WorkerPool::TrySubmit(std::function<void()>& task) {
    if (!task) return false;
    std::lock_guard lock(m_Mutex);
    if (m_Stopping) return false;
    m_Queue.push_back(std::move(task));
    m_Wake.notify_one();
    return true;
}

bool WorkerPool::Submit(std::function<void()> task) {
    if (TrySubmit(task)) return true;
    Log::Warning("WorkerPool: task submitted after shutdown was not run");
    return false;
}

void WorkerPool::Shutdown(bool dropPending) {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
        if (dropPending) dropped.swap(m_Queue);
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads) {
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    }
    // Destroyed outside the lock: captured objects may do anything in their destructors.
    dropped.clear();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Queue.empty() && m_Running == 0; });
}

bool WorkerPool::WaitIdleFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_Mutex);
    return m_Idle.wait_for(lock, timeout, [this] { return m_Queue.empty() && m_Running == 0; });
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Queue.empty()) return;  // stopping and drained
            task = std::move(m_Queue.front());
            m_Queue.pop_front();
            ++m_Running;
        }
        RunLogged(task, "WorkerPool: task");
        task = nullptr;
        {
            std::lock_guard lock(m_Mutex);
            --m_Running;
            if (m_Queue.empty() && m_Running == 0) m_Idle.notify_all();
        }
    }
}

}  // namespace engine
