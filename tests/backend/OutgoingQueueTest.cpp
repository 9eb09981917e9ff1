// The outbox on its own: the order writes leave in, whichever store holds
// them; what a newer write makes pointless; the bound on refused writes.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/SqlDatabase.h"
#include "services/backend/OutgoingQueue.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

using services::backend::OutgoingQueue;
using services::backend::QueuedWrite;
using Kind = QueuedWrite::Kind;

constexpr const char* kUrl = "https://db.example";

class OutgoingQueueTest : public testing::Test {
protected:
    void SetUp() override { dir = FreshTempDir("outbox"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::unique_ptr<OutgoingQueue> Open(std::size_t maxRejected = OutgoingQueue::kMaxRejected) {
        OutgoingQueue::Limits limits;
        limits.maxRejected = maxRejected;
        limits.busyTimeout = std::chrono::milliseconds(20);
        return std::make_unique<OutgoingQueue>(dir / OutgoingQueue::kFileName, limits);
    }
    // Holds the file's write lock from another connection, as another process would.
    void Lock() {
        std::string error;
        ASSERT_TRUE(other.Open(dir / OutgoingQueue::kFileName, error)) << error;
        ASSERT_TRUE(other.Execute("BEGIN IMMEDIATE"));
    }
    void Unlock() {
        other.Execute("COMMIT");
        other.Close();
    }
    // Sends everything as the connection's sender does: the oldest, then acknowledged.
    static std::vector<std::string> Drain(OutgoingQueue& q) {
        std::vector<std::string> sent;
        while (auto w = q.Oldest()) {
            sent.push_back(w->path + "=" + w->body);
            q.Acknowledge(w->id);
        }
        return sent;
    }

    std::filesystem::path dir;
    engine::SqlDatabase other;
};

TEST_F(OutgoingQueueTest, WritesLeaveInTheOrderTheyWereMadeWhicheverStoreHoldsThem) {
    // When the file refuses a write: before anything, in the middle, and at the end.
    struct Case {
        const char* name;
        int lockFrom, lockTo;  // writes [from, to) meet a locked file
    };
    for (const Case& c : {Case{"first", 0, 1}, Case{"middle", 1, 3}, Case{"last", 3, 4}, Case{"all", 0, 4}}) {
        SCOPED_TRACE(c.name);
        auto q = Open();
        engine::LogCapture log;
        const std::vector<std::pair<std::string, std::string>> writes = {
            {"a", "\"1\""}, {"b", "\"2\""}, {"c", "\"3\""}, {"d", "\"4\""}};
        for (int i = 0; i < 4; ++i) {
            if (i == c.lockFrom) Lock();
            q->Add(kUrl, Kind::Set, writes[i].first, writes[i].second);
            if (i + 1 == c.lockTo) Unlock();
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kept in memory"));
        std::vector<std::string> paths;
        for (const auto& w : q->PendingFor(kUrl)) paths.push_back(w.path);
        EXPECT_EQ(paths, (std::vector<std::string>{"a", "b", "c", "d"}));
        EXPECT_EQ(Drain(*q), (std::vector<std::string>{"a=\"1\"", "b=\"2\"", "c=\"3\"", "d=\"4\""}));
    }
}

TEST_F(OutgoingQueueTest, ANewerValueReplacesAnOlderOneInEitherStoreAndSurvivesARestart) {
    auto q = Open();
    Lock();
    q->Add(kUrl, Kind::Set, "users/u1/score", "\"old\"");  // held in memory
    Unlock();
    q->Add(kUrl, Kind::Set, "users/u1", "{\"score\":\"new\"}");  // in the file: the one in memory is pointless now
    EXPECT_EQ(q->InMemory(), 0u);
    ASSERT_EQ(q->PendingFor(kUrl).size(), 1u);
    EXPECT_EQ(q->PendingFor(kUrl)[0].body, "{\"score\":\"new\"}");

    // Locked throughout: the file's older row cannot be dropped, but it still goes first.
    q->Add(kUrl, Kind::Set, "x", "\"old\"");
    Lock();
    q->Add(kUrl, Kind::Remove, "x", "");
    q->Add(kUrl, Kind::Set, "x", "\"new\"");  // replaces the remove held in memory
    EXPECT_EQ(q->InMemory(), 1u);
    Unlock();
    q->Add(kUrl, Kind::Set, "y", "1");  // takes the memory row into the file with it
    EXPECT_EQ(q->InMemory(), 0u);
    q.reset();
    q = Open();
    EXPECT_EQ(Drain(*q), (std::vector<std::string>{"users/u1={\"score\":\"new\"}", "x=\"old\"", "x=\"new\"", "y=1"}));
}

TEST_F(OutgoingQueueTest, QueuedUpdatesOfOnePathAreMergedUnlessOnTheirWayOrOverlapping) {
    auto q = Open();
    q->Add(kUrl, Kind::Update, "u", "{\"a\":1}");  // the oldest: may be on its way, never merged into
    q->Add(kUrl, Kind::Update, "u", "{\"b\":2}");
    q->Add(kUrl, Kind::Update, "u", "{\"c\":3,\"b\":4}");
    q->Add(kUrl, Kind::Update, "u", "{\"c/d\":5}");  // "c" and "c/d" depend on their order
    q->Add(kUrl, Kind::Update, "v", "{\"e\":6}");
    q->Add(kUrl, Kind::Update, "u", "{\"f\":7}");  // "v" came in between
    EXPECT_EQ(Drain(*q), (std::vector<std::string>{"u={\"a\":1}", "u={\"b\":4,\"c\":3}", "u={\"c/d\":5}", "v={\"e\":6}",
                                                   "u={\"f\":7}"}));
}

TEST_F(OutgoingQueueTest, RefusedWritesAreCappedKeepingTheNewest) {
    auto q = Open(5);
    for (int i = 0; i < 12; ++i) {
        const auto id = q->Add(kUrl, Kind::Set, "p" + std::to_string(i), std::to_string(i));
        q->Reject(id, "HTTP 400");
    }
    EXPECT_EQ(q->RejectedCount(), 5u);
    EXPECT_EQ(q->Size(), 0u);
    q.reset();
    std::string error;
    ASSERT_TRUE(other.Open(dir / OutgoingQueue::kFileName, error)) << error;
    std::vector<engine::SqlDatabase::Row> rows;
    ASSERT_TRUE(other.Execute("SELECT path FROM rejected ORDER BY id", {}, &rows));
    std::vector<std::string> kept;
    for (const auto& r : rows) kept.push_back(engine::SqlDatabase::Text(r[0]));
    EXPECT_EQ(kept, (std::vector<std::string>{"p7", "p8", "p9", "p10", "p11"}));
    other.Close();
    // Ids keep rising after a restart, past the refused ones too.
    q = Open(5);
    EXPECT_GT(q->Add(kUrl, Kind::Set, "later", "1"), 12);
}

}  // namespace
}  // namespace testsupport
