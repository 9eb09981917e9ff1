// The board under contention through the real databases: the local store
// (cloud.db) and the rest client against the conditional-write test server,
// from threads and from separate processes (this binary run again as a
// submitter child).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "game/leaderboards/LeaderboardSubmission.h"
#include "game/leaderboards/UserRegistry.h"
#include "services/backend/LocalDatabaseService.h"
#include "services/backend/RestDatabaseService.h"
#include "tests/backend/DatabaseTargets.h"
#include "tests/support/BackendTesting.h"

namespace leaderboards_test {
namespace {

constexpr int kUsers = 24;
constexpr int kWriters = 6;

// User u's two totals (the second, higher one sent after the first by the
// same writer): the best five are spread over the writers.
int FirstScore(int u) { return ((u * 37) % kUsers) * 10 + 10; }
int LastScore(int u) { return FirstScore(u) + 5; }

// Quick retries, but time enough for an answer under this load (a loaded
// machine's python test server can take over a second).
services::backend::RestDatabaseSettings Settings(const std::filesystem::path& dir) {
    services::backend::RestDatabaseSettings s = testsupport::FastRestSettings(dir);
    s.connectTimeout = std::chrono::seconds(5);
    s.timeout = std::chrono::seconds(20);
    return s;
}

// Submits writer w's users (u = w, w + kWriters, ...) twice each, waits for
// every transaction and returns the handler runs of each submission.
std::vector<int> SubmitAll(services::backend::DatabaseService& db, const std::string& url, int w) {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> attempts;
    int expected = 0;
    for (int round = 0; round < 2; ++round)
        for (int u = w; u < kUsers; u += kWriters) {
            ++expected;
            const std::string id = "user" + std::to_string(u);
            LeaderboardSubmission::Submit(db, url, round == 0 ? FirstScore(u) : LastScore(u), {id, "N" + id, ""},
                                          [&](const services::backend::TransactionOutcome& o) {
                                              std::lock_guard lock(m);
                                              attempts.push_back(o.committed || o.aborted ? o.attempts : -1);
                                              if (!o.committed && !o.aborted) std::printf("TRANSACTION FAILED: %s\n", o.error.c_str());
                                              cv.notify_all();
                                          });
        }
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(120), [&] { return static_cast<int>(attempts.size()) == expected; });
    return attempts;
}

// The board holds the five best users by their last total, lowest first, each once.
void ExpectFiveBest(const nlohmann::json& stored) {
    ASSERT_TRUE(stored.is_array()) << stored.dump();
    ASSERT_EQ(stored.size(), 5u) << stored.dump();
    std::vector<std::pair<int, std::string>> ranked;
    for (int u = 0; u < kUsers; ++u) ranked.emplace_back(LastScore(u), "user" + std::to_string(u));
    std::sort(ranked.rbegin(), ranked.rend());
    ranked.resize(5);
    std::reverse(ranked.begin(), ranked.end());
    std::set<std::string> seen;
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(stored[i].is_string());
        const UserRegistry r(stored[i].get<std::string>());
        EXPECT_EQ(r.m_UserID, ranked[i].second) << i << " " << stored.dump();
        EXPECT_EQ(r.m_Score, ranked[i].first) << i;
        EXPECT_TRUE(seen.insert(r.m_UserID).second) << "twice: " << r.m_UserID;
    }
}

void Report(const char* what, const std::vector<int>& attempts) {
    ASSERT_EQ(static_cast<int>(attempts.size()), kUsers * 2) << what << ": not every submission ended";
    int runs = 0, worst = 0;
    for (int a : attempts) {
        EXPECT_GT(a, 0) << what << ": a transaction neither committed nor aborted";
        runs += a;
        worst = std::max(worst, a);
    }
    // The writers met: some handler ran again on a value another had just
    // stored, or this run proved nothing about contention.
    EXPECT_GT(runs, kUsers * 2) << what << ": no transaction ever had to run again";
    const double reruns = static_cast<double>(runs - kUsers * 2) / (kUsers * 2);
    std::printf("[ reruns ] %s: %d submissions, %d handler runs, %.2f reruns per submission, at most %d runs\n", what,
                kUsers * 2, runs, reruns, worst);
    testing::Test::RecordProperty(std::string(what) + "_reruns_per_submission", std::to_string(reruns));
}

// A child process: LB_CHILD = "<kind> <url> <dir> <writer> <go file>".
// Waits for the go file, submits, prints its attempts.
void RunContentionChild(const char* job) {
    std::istringstream in(job);
    std::string kind, url, dir, go;
    int writer = 0;
    in >> kind >> url >> dir >> writer >> go;
    // Says it is waiting, so the parent starts everyone at once without guessing how long a start takes.
    std::ofstream(go + ".ready" + std::to_string(writer)) << "ready";
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine::LogCapture log;
    std::vector<int> attempts;
    if (kind == "local") {
        services::backend::LocalDatabaseService db(dir);
        attempts = SubmitAll(db, url, writer);
    } else {
        services::backend::RestDatabaseService db(Settings(dir), nullptr);
        attempts = SubmitAll(db, url, writer);
        db.WaitUntilSent(std::chrono::seconds(20));
    }
    // The parent fails on these: a store that would not open hides its writes.
    for (const engine::LogLine& line : log.Lines())
        if (line.level == engine::LogLevel::Error) std::printf("ERROR LOGGED: %s\n", line.text.c_str());
    std::printf("ATTEMPTS");
    for (int a : attempts) std::printf(" %d", a);
    std::printf("\n");
}

// The child's entry point exists only in a child: a plain run of this binary
// (and the test listing) has no such test, so nothing here can be skipped.
[[maybe_unused]] const bool g_ChildRegistered = [] {
    const char* job = std::getenv("LB_CHILD");
    if (!job) return false;
    const std::string copy = job;
    testing::RegisterTest("LeaderboardContentionChild", "Submits", nullptr, nullptr, __FILE__, __LINE__,
                          [copy]() -> testing::Test* {
                              struct Child : testing::Test {
                                  explicit Child(std::string j) : m_Job(std::move(j)) {}
                                  void TestBody() override { RunContentionChild(m_Job.c_str()); }
                                  std::string m_Job;
                              };
                              return new Child(copy);
                          });
    return true;
}();

// Runs kWriters children at once; their attempts, in one list.
std::vector<int> RunChildren(const std::string& kind, const std::string& url, const std::filesystem::path& dir) {
    const std::filesystem::path go = dir / "go";
    std::vector<std::thread> threads;
    std::vector<std::string> outputs(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        const std::filesystem::path own = kind == "local" ? dir : dir / ("w" + std::to_string(w));
        std::filesystem::create_directories(own);
        threads.emplace_back([&, w, own] {
            const std::filesystem::path out = dir / ("out" + std::to_string(w) + ".txt");
            const std::string cmd = "LB_CHILD='" + kind + " " + url + " " + own.string() + " " + std::to_string(w) + " " +
                                    go.string() + "' '/proc/" + std::to_string(::getpid()) +
                                    "/exe' --gtest_filter=LeaderboardContentionChild.Submits > '" + out.string() + "' 2>&1";
            std::system(cmd.c_str());
            std::ifstream f(out);
            outputs[static_cast<size_t>(w)].assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        });
    }
    const auto allReady = [&] {
        for (int w = 0; w < kWriters; ++w)
            if (!std::filesystem::exists(go.string() + ".ready" + std::to_string(w))) return false;
        return true;
    };
    for (int i = 0; i < 6000 && !allReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(allReady()) << "a child never got to the start";
    std::ofstream(go) << "go";
    for (std::thread& t : threads) t.join();
    std::vector<int> attempts;
    for (const std::string& o : outputs) {
        const auto at = o.find("ATTEMPTS");
        EXPECT_NE(at, std::string::npos) << o;
        EXPECT_EQ(o.find("TRANSACTION FAILED"), std::string::npos) << o;
        if (kind == "local") {
            EXPECT_EQ(o.find("ERROR LOGGED"), std::string::npos) << o;
        }
        if (at == std::string::npos) continue;
        std::istringstream in(o.substr(at + 8, o.find('\n', at) - at - 8));
        for (int a; in >> a;) attempts.push_back(a);
    }
    return attempts;
}

TEST(LeaderboardBackendContention, LocalStoreFromThreads) {
    const std::filesystem::path dir = testsupport::FreshTempDir("lb-local");
    const std::string url = "https://kesto-1.lb.test";
    {
        services::backend::LocalDatabaseService db(dir);
        std::vector<std::vector<int>> each(kWriters);
        std::barrier start(kWriters);
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w)
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                each[static_cast<size_t>(w)] = SubmitAll(db, url, w);
            });
        for (std::thread& t : threads) t.join();
        std::vector<int> all;
        for (const auto& e : each) all.insert(all.end(), e.begin(), e.end());
        Report("local_threads", all);
        ExpectFiveBest(testsupport::ReadNow(*db.Instance(url), "users_scores").value);
    }
    // And as the next run finds it on disk.
    services::backend::LocalDatabaseService again(dir);
    ExpectFiveBest(testsupport::ReadNow(*again.Instance(url), "users_scores").value);
    std::filesystem::remove_all(dir);
}

TEST(LeaderboardBackendContention, RestFromThreadsOnSeparateClients) {
    testsupport::EtagServer server;
    ASSERT_TRUE(server.Start());
    const std::filesystem::path dir = testsupport::FreshTempDir("lb-rest");
    const std::string url = server.Url("kesto-1");
    std::vector<std::unique_ptr<services::backend::RestDatabaseService>> clients;
    for (int w = 0; w < kWriters; ++w) {
        std::filesystem::create_directories(dir / std::to_string(w));
        clients.push_back(std::make_unique<services::backend::RestDatabaseService>(
            Settings(dir / std::to_string(w)), nullptr));
    }
    std::vector<std::vector<int>> each(kWriters);
    std::barrier start(kWriters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            each[static_cast<size_t>(w)] = SubmitAll(*clients[static_cast<size_t>(w)], url, w);
        });
    for (std::thread& t : threads) t.join();
    std::vector<int> all;
    for (const auto& e : each) all.insert(all.end(), e.begin(), e.end());
    Report("rest_threads", all);
    for (auto& c : clients) c->WaitUntilSent(std::chrono::seconds(20));
    ExpectFiveBest(server.Value("kesto-1/users_scores"));
    clients.clear();
    std::filesystem::remove_all(dir);
}

TEST(LeaderboardBackendContention, RestFromProcesses) {
    testsupport::EtagServer server;
    ASSERT_TRUE(server.Start());
    const std::filesystem::path dir = testsupport::FreshTempDir("lb-rest-proc");
    const std::vector<int> attempts = RunChildren("rest", server.Url("kesto-1"), dir);
    Report("rest_processes", attempts);
    ExpectFiveBest(server.Value("kesto-1/users_scores"));
    std::filesystem::remove_all(dir);
}

// Every child opens the same data folder, so they share one cloud.db.
TEST(LeaderboardBackendContention, LocalFromProcesses) {
    const std::filesystem::path dir = testsupport::FreshTempDir("lb-local-proc");
    const std::vector<int> attempts = RunChildren("local", "https://kesto-1.lb.test", dir);
    Report("local_processes", attempts);
    services::backend::LocalDatabaseService db(dir);
    ExpectFiveBest(testsupport::ReadNow(*db.Instance("https://kesto-1.lb.test"), "users_scores").value);
}

}  // namespace
}  // namespace leaderboards_test
