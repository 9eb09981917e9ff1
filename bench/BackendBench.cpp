/*
 * Times the storage work behind profiles and leaderboards: reads, writes and transactions on
 * LocalDatabaseService, additions to OutgoingQueue, and updates of a JSON tree in memory. Each
 * disk benchmark gets its own folder from BenchDir, prepares any data before its timed loop, and
 * removes the folder only after the services or queue using it are destroyed. Get and
 * RunTransaction answer through callbacks, so their benchmarks block until the answer comes and
 * time the whole round trip.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

#include "services/backend/JsonTree.h"
#include "services/backend/LocalDatabaseService.h"
#include "services/backend/OutgoingQueue.h"

namespace {

// The process id keeps two runs at the same time out of each other's folder. Clearing it first
// drops what an interrupted run with the same id may have left, so each benchmark starts empty.
std::filesystem::path BenchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Fills a main instance with `players` profiles, in one write.
void FillPlayers(services::backend::DatabaseInstance& db, int players) {
    nlohmann::json all = nlohmann::json::object();
    // Numbers named first: GCC 12 at -O3 reports a false -Wrestrict on
    // "literal" + std::to_string(...).
    for (int i = 0; i < players; ++i) {
        const std::string num = std::to_string(i);
        all["u" + num] = {{"user_id", "u" + num}, {"username", "Player"}, {"picture", ""}};
    }
    // Replaces whatever stands at "users_data", so this is for filling a new instance, not for
    // adding players to one.
    db.Set("users_data", std::move(all));
}

// A profile write into a main instance already holding `range(0)` players:
// durable before it returns, and it rewrites only that profile's record.
void BM_LocalDatabaseProfileWrite(benchmark::State& state) {
    const auto dir = BenchDir("lucha-cloud-bench");
    {
        services::backend::LocalDatabaseService service(dir);
        auto db = service.Instance("http://127.0.0.1:9000/main");
        FillPlayers(*db, static_cast<int>(state.range(0)));
        int n = 0;
        for (auto _ : state) {
            // The name changes with each pass (Ana1, Ana2, ...), so no pass writes the value
            // already stored.
            const std::string num = std::to_string(++n);
            db->Update("users_data/u0", {{"username", "Ana" + num}});
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalDatabaseProfileWrite)->Arg(10)->Arg(1000)->Arg(9500)->Unit(benchmark::kMillisecond);

// Waits for one read's answer.
nlohmann::json ReadNow(services::backend::DatabaseInstance& db, const std::string& path) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    nlohmann::json value;
    // The callback uses this function's locals by reference, which holds because the function does
    // not return before done is set. It notifies while holding the lock: otherwise the waiter
    // could wake by itself, return and destroy cv before notify_all is called.
    db.Get(path, [&](const services::backend::DatabaseRead& r) {
        std::lock_guard lock(m);
        value = r.value;
        done = true;
        cv.notify_all();
    });
    // Locked only after Get returns, so a callback run at once on this thread would not deadlock.
    // The predicate covers an answer that came before the wait, whose notification would otherwise
    // be missed.
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
    return value;
}

// A profile read with nothing changed since the last one.
void BM_LocalDatabaseProfileRead(benchmark::State& state) {
    const auto dir = BenchDir("lucha-cloud-read-bench");
    {
        services::backend::LocalDatabaseService service(dir);
        auto db = service.Instance("http://127.0.0.1:9000/main");
        FillPlayers(*db, static_cast<int>(state.range(0)));
        for (auto _ : state) benchmark::DoNotOptimize(ReadNow(*db, "users_data/u0"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalDatabaseProfileRead)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Signing in: opening the data folder's store and reading one's profile from
// a main instance holding `range(0)` players.
void BM_LocalDatabaseSignIn(benchmark::State& state) {
    const auto dir = BenchDir("lucha-cloud-signin-bench");
    {
        services::backend::LocalDatabaseService service(dir);
        // Filled through a service of its own, which is gone before the timing starts, so the loop
        // below shares no service object with it.
        FillPlayers(*service.Instance("http://127.0.0.1:9000/main"), static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        // A new service for each pass puts the opening in the measured time, and the closing as
        // well, since its destructor runs at the end of the loop body.
        services::backend::LocalDatabaseService service(dir);
        auto db = service.Instance("http://127.0.0.1:9000/main");
        benchmark::DoNotOptimize(ReadNow(*db, "users_data/u0"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalDatabaseSignIn)->Arg(1000)->Arg(9500)->Unit(benchmark::kMillisecond);

// Two clients of one data folder (as two processes) writing in turn, each
// write followed by the other's read of it.
void BM_LocalDatabaseTwoClientsInTurn(benchmark::State& state) {
    const auto dir = BenchDir("lucha-cloud-two-bench");
    {
        services::backend::LocalDatabaseService first(dir);
        services::backend::LocalDatabaseService second(dir);
        auto a = first.Instance("http://127.0.0.1:9000/main");
        auto b = second.Instance("http://127.0.0.1:9000/main");
        FillPlayers(*a, static_cast<int>(state.range(0)));
        int n = 0;
        for (auto _ : state) {
            // The increment happens here, and the next line relies on it: pass 1 has a writing and
            // b reading, pass 2 the reverse. Swapping the two lines would make both references
            // name the same client.
            auto& writer = ++n % 2 ? *a : *b;
            auto& reader = n % 2 ? *b : *a;
            writer.Update("users_data/u0", {{"username", "Ana" + std::to_string(n)}});
            benchmark::DoNotOptimize(ReadNow(reader, "users_data/u0/username"));
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalDatabaseTwoClientsInTurn)->Arg(10)->Arg(1000)->Arg(9500)->Unit(benchmark::kMillisecond);

// One leaderboard submission's transaction on a five-entry board.
void BM_LocalDatabaseBoardTransaction(benchmark::State& state) {
    const auto dir = BenchDir("lucha-cloud-tx-bench");
    {
        services::backend::LocalDatabaseService service(dir);
        auto db = service.Instance("http://127.0.0.1:9000/lb_kesto_1");
        db->Set("users_scores", {"a", "b", "c", "d", "e"});
        int n = 0;
        for (auto _ : state) {
            std::mutex m;
            std::condition_variable cv;
            bool done = false;
            const std::string entry = std::to_string(++n);
            // The first function works out the new list from the current one; the second only
            // reports the end. The entry is captured by value, so the first function does not
            // depend on the loop's local string.
            db->RunTransaction(
                "users_scores",
                [entry](const nlohmann::json& v) -> std::optional<nlohmann::json> {
                    nlohmann::json list = v.is_array() ? v : nlohmann::json::array();
                    // Dropping the first entry before adding one keeps the board at five: a, b, c,
                    // d, e becomes b, c, d, e, 1. The empty test matters because erasing begin()
                    // of an empty array is not allowed.
                    if (!list.empty()) list.erase(list.begin());
                    list.push_back(entry);
                    return list;
                },
                [&](const services::backend::TransactionOutcome&) {
                    std::lock_guard lock(m);
                    done = true;
                    cv.notify_all();
                });
            // Waiting here keeps one transaction under way at a time and keeps the locals alive
            // until the callback has used them.
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return done; });
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalDatabaseBoardTransaction)->Unit(benchmark::kMillisecond);

// Queuing one write for the rest database (on disk before it returns).
void BM_OutboxAdd(benchmark::State& state) {
    const auto dir = BenchDir("lucha-outbox-bench");
    {
        services::backend::OutgoingQueue queue(dir / services::backend::OutgoingQueue::kFileName);
        int n = 0;
        // The user runs from u1 to u49 and then u0, so paths repeat from pass 51 on. The value is
        // JSON text for a string that itself holds JSON, hence the escaped quotes.
        for (auto _ : state)
            queue.Add("http://127.0.0.1:9000/main", services::backend::QueuedWrite::Kind::Set, "users_scores/u" + std::to_string(++n % 50) + "/score",
                      R"("{\"m_Score_Kesto\":[1,2,3,4,5],\"m_Score_Lumbo\":[0,0,0,0,0]}")");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OutboxAdd)->Unit(benchmark::kMillisecond);

// The thousand profiles and the children are built before the loop, and no disk or service takes
// part, so the time is that of the tree update alone.
void BM_JsonTreeUpdate(benchmark::State& state) {
    nlohmann::json root = nlohmann::json::object();
    for (int i = 0; i < 1000; ++i) services::backend::JsonTree::Set(root, "users_data/u" + std::to_string(i) + "/username", "P");
    const nlohmann::json children = {{"username", "Ana"}, {"picture", ""}};
    for (auto _ : state) services::backend::JsonTree::Update(root, "users_data/u500", children);
}
BENCHMARK(BM_JsonTreeUpdate);

}  // namespace
