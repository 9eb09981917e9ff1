/*
 * Exercises the hand-over of work between threads: a pool that runs submitted tasks on workers, a
 * static queue whose posted functions run on the thread that calls RunPending, and a flag that
 * passes a finished result across. Tests submit or post work, wait for it by idling, shutting down
 * or polling, and then check order, thread and counts. The queue is shared by the whole process,
 * so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tasks/HandOverFlag.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/WorkerPool.h"

using engine::HandOverFlag;
using engine::MainThreadQueue;
using engine::WorkerPool;

namespace {

class Tasks : public testing::Test {
protected:
    // Left-over work may hold references to locals of a finished test, so the queue is cleared on
    // both sides of the body.
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
};

}  // namespace

TEST_F(Tasks, ContinuationsRunOnTheCallingThreadInPostOrder) {
    WorkerPool pool(3);
    std::mutex m;
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    // Each worker task posts its continuations in sequence; tasks race each other.
    for (int t = 0; t < 3; ++t) {
        // t is copied because the loop changes it while workers may still be running. The rest is
        // captured by reference and outlives WaitIdle.
        pool.Submit([&, t] {
            for (int i = 0; i < 50; ++i)
                MainThreadQueue::Post([&, t, i] {
                    // No lock guards the two vectors, since these functions run inside RunPending
                    // on the test's own thread. The value carries its origin: 207 is task 2, post
                    // 7.
                    order.push_back(t * 100 + i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    }
    pool.WaitIdle();
    EXPECT_TRUE(order.empty()) << "nothing runs before RunPending";
    EXPECT_EQ(MainThreadQueue::RunPending(), 150u);
    ASSERT_EQ(order.size(), 150u);
    for (const auto& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    // Starting at -1 lets post 0 pass the greater-than check. The order 0, 100, 1 is fine because
    // tasks may interleave, but 102 followed by 101 fails.
    int last[3] = {-1, -1, -1};
    for (int v : order) {
        EXPECT_GT(v % 100, last[v / 100]) << "posts of one thread ran out of order";
        last[v / 100] = v % 100;
    }
    EXPECT_EQ(MainThreadQueue::RunPending(), 0u);
}

TEST_F(Tasks, WorkPostedDuringRunPendingWaitsForTheNextCall) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        MainThreadQueue::Post(again);
    };
    MainThreadQueue::Post(again);
    // The function posts itself again while it runs. If RunPending also took work added during the
    // call, it would never return here.
    EXPECT_EQ(MainThreadQueue::RunPending(), 1u);
    EXPECT_EQ(MainThreadQueue::RunPending(), 1u);
    EXPECT_EQ(runs, 2);
    // The copy still queued refers to locals of this body, so it must not run once the test is
    // over. TearDown clears it.
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);
}

TEST_F(Tasks, ThrowingWorkIsLoggedAndTheRestStillRuns) {
    engine::LogCapture cap;
    std::atomic<int> done{0};
    {
        // With a single worker, the second task can run only if that thread survived the exception
        // from the first. The inner scope ends the pool before the count is read.
        WorkerPool pool(1);
        pool.Submit([] { throw std::runtime_error("socket closed"); });
        pool.Submit([&] { ++done; });
    }
    MainThreadQueue::Post([] { throw std::runtime_error("bad reply"); });
    MainThreadQueue::Post([&] { ++done; });
    MainThreadQueue::RunPending();
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "socket closed"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "bad reply"));
}

TEST_F(Tasks, ShutdownRunsEverythingSubmittedThenJoins) {
    std::atomic<int> finished{0};
    WorkerPool pool(2);
    for (int i = 0; i < 40; ++i)
        pool.Submit([&] {
            // The pause makes it likely that most of the 40 tasks are still queued when Shutdown
            // is called, which is the case under test.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++finished;
        });
    pool.Shutdown();
    EXPECT_EQ(finished, 40);
    engine::LogCapture cap;
    EXPECT_FALSE(pool.Submit([&] { ++finished; }));
    EXPECT_TRUE(cap.Contains("after shutdown"));
    pool.Shutdown();  // again: harmless
    EXPECT_EQ(finished, 40);
}

TEST_F(Tasks, ShutdownCanDropWhatHasNotStarted) {
    std::promise<void> release;
    std::atomic<int> started{0}, ranLater{0};
    WorkerPool pool(1);
    // This task occupies the only worker until the gate opens, so the ten tasks after it stay
    // queued. share() gives a copyable future, which keeps the lambda copyable.
    pool.Submit([&, gate = release.get_future().share()] {
        ++started;
        gate.wait();
    });
    for (int i = 0; i < 10; ++i) pool.Submit([&] { ++ranLater; });
    while (started == 0) std::this_thread::yield();

    // Shutdown joins the worker, which is waiting at the gate. Called on this thread it would
    // block before release could be set.
    std::thread stopper([&] { pool.Shutdown(/*dropPending=*/true); });
    // Submit starts refusing in the same step that drops the queue.
    while (pool.Submit([&] { ++ranLater; })) std::this_thread::yield();
    // The gate opens only once Submit has refused, so the worker cannot pick up a queued task
    // before the queue is dropped.
    release.set_value();
    stopper.join();
    EXPECT_EQ(ranLater, 0);
}

TEST_F(Tasks, HandOverFlagPublishesTheResultWithIt) {
    WorkerPool pool(1);
    HandOverFlag ready;
    std::vector<int> result;  // plain data, handed over by the flag alone
    pool.Submit([&] {
        // The vector is filled before the flag is raised, and the reader touches it only after a
        // successful TryTake. The flag must supply the memory ordering, as nothing else
        // synchronises the two threads.
        result.assign(1000, 7);
        ready.Raise();
    });
    while (!ready.TryTake()) std::this_thread::yield();
    EXPECT_EQ(result.size(), 1000u);
    EXPECT_EQ(result.back(), 7);
    EXPECT_FALSE(ready.IsRaised());
    EXPECT_FALSE(ready.TryTake()) << "one taker only";
}

TEST_F(Tasks, SharedPoolIsUsable) {
    std::promise<std::thread::id> where;
    WorkerPool::Shared().Submit([&] { where.set_value(std::this_thread::get_id()); });
    // get() blocks until the pooled task has delivered its thread id, so no separate wait is
    // needed.
    EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
    EXPECT_GE(WorkerPool::Shared().ThreadCount(), 2u);
}
