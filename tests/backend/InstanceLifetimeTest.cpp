// Who owns a task: a database instance lives as long as a task of its own
// still runs, whoever dropped it; a service's task group counts, waits with a
// bound and skips what was cancelled.
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tasks/TaskGroup.h"
#include "services/backend/TreeDatabaseInstance.h"

namespace testsupport {
namespace {

using services::backend::DatabaseRead;
using services::backend::TransactionOutcome;
using services::backend::TreeDatabaseInstance;

bool WaitFor(const std::function<bool()>& ready) {
    for (int i = 0; i < 1000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ready();
}

TEST(InstanceLifetime, AnInstanceDroppedWhileItsTasksRunLivesUntilTheyEnd) {
    // A read's callback and a transaction's handler, each held while the last owner lets go.
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "transaction" : "read");
        auto db = std::make_shared<TreeDatabaseInstance>("https://db.example/main");
        db->Set("a", 1);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> entered;
        std::atomic<bool> finished{false};
        if (transaction) {
            db->RunTransaction(
                "a",
                [&, released](const nlohmann::json& v) -> std::optional<nlohmann::json> {
                    entered.set_value();
                    released.wait();
                    return v.is_number() ? v.get<int>() + 1 : 1;
                },
                [&](const TransactionOutcome&) { finished = true; });
        } else {
            db->Get("a", [&, released](const DatabaseRead&) {
                entered.set_value();
                released.wait();
                finished = true;
            });
        }
        entered.get_future().wait();
        std::weak_ptr<TreeDatabaseInstance> weak = db;
        db.reset();  // returns at once: the task holds the instance
        EXPECT_FALSE(weak.expired());
        release.set_value();
        EXPECT_TRUE(WaitFor([&] { return finished.load() && weak.expired(); }));
    }
}

TEST(TaskGroup, CountsItsTasksWaitsWithABoundAndSkipsWhatWasCancelled) {
    engine::WorkerPool pool(1);
    engine::TaskGroup tasks(pool);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    tasks.Run([&, released] { released.wait(); ++ran; }, "first");
    tasks.Run([&] { ++ran; }, "second");
    tasks.Run([] { throw std::runtime_error("boom"); }, "thrower");  // logged, still counted out
    EXPECT_EQ(tasks.Pending(), 3u);
    EXPECT_FALSE(tasks.Wait(std::chrono::milliseconds(20)));
    release.set_value();
    EXPECT_TRUE(tasks.Wait(std::chrono::seconds(5)));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(tasks.Pending(), 0u);

    std::promise<void> hold;
    std::shared_future<void> held = hold.get_future().share();
    tasks.Run([held] { held.wait(); }, "blocker");
    tasks.Run([&] { ++ran; }, "cancelled before it started");
    tasks.Cancel();
    hold.set_value();
    EXPECT_TRUE(tasks.Wait(std::chrono::seconds(5)));
    EXPECT_EQ(ran, 2);
}

TEST(TaskGroup, APoolThatIsShuttingDownLeavesTheTaskToTheCallerWithoutClaimingItWasDropped) {
    engine::WorkerPool pool(1);
    pool.Shutdown();
    engine::TaskGroup tasks(pool);
    engine::LogCapture cap;
    int ran = 0;
    tasks.Run([&] { ++ran; }, "late");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(tasks.Pending(), 0u);
    EXPECT_FALSE(cap.Contains("was not run"));
    EXPECT_FALSE(pool.Submit([] {}));  // a plain submission really is dropped, and says so
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "was not run"));
}

}  // namespace
}  // namespace testsupport
