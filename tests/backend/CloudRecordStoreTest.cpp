// The local cloud store's record layout: what a write rewrites, what another
// client's refresh picks up, and the files written in the earlier layout.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/SqlDatabase.h"
#include "services/backend/LocalDatabaseService.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

using namespace services::backend;

// Checks the local store from two sides: through the reads and writes a client makes, and through
// SQL on the same database file. The first test builds a file in the old layout by hand and lets
// the service convert it. The second counts the rows each write touches by their version number,
// and the third keeps two services on one directory and compares both with a newly opened one.
// This address names the tree that most steps work on; each test has its own directory, so they
// share no data.
const std::string kMain = "http://127.0.0.1:9000/main";

// Opens its own connection for each call, so it sees what is in the file and not a service's copy
// in memory. A failed open or statement is reported as a test failure, and the rows may then be
// empty.
std::vector<engine::SqlDatabase::Row> Query(const std::filesystem::path& dir, const std::string& sql) {
    engine::SqlDatabase db;
    std::string error;
    std::vector<engine::SqlDatabase::Row> rows;
    EXPECT_TRUE(db.Open(dir / LocalDatabaseService::kFileName, error)) << error;
    EXPECT_TRUE(db.Execute(sql, {}, &rows, &error)) << error;
    return rows;
}

TEST(CloudRecordStore, AFileOfWholeTreesIsSplitIntoRecordsOnOpenAndLosesNothing) {
    const auto dir = FreshTempDir("cloud-records-old");
    // Covers the shapes that split differently: an object of profiles gives a record per child,
    // while a number and an array each stay one record.
    const nlohmann::json main = {{"users_data", {{"u1", {{"user_id", "u1"}, {"username", "Ana"}}}, {"u2", {{"user_id", "u2"}}}}},
                                 {"config", 3},
                                 {"list", {1, 2, 3}}};
    const nlohmann::json board = {{"users_scores", {"a", "b"}}};
    {
        engine::SqlDatabase db;
        std::string error;
        ASSERT_TRUE(db.Open(dir / LocalDatabaseService::kFileName, error)) << error;
        // The old layout held one row per address with the whole tree as text, and the versions in
        // a table of their own.
        ASSERT_TRUE(db.Execute("CREATE TABLE trees (url TEXT PRIMARY KEY, tree TEXT NOT NULL)"));
        ASSERT_TRUE(db.Execute("CREATE TABLE tree_versions (url TEXT PRIMARY KEY, version INTEGER NOT NULL)"));
        ASSERT_TRUE(db.Execute("INSERT INTO trees VALUES (?, ?)", {kMain, main.dump()}));
        ASSERT_TRUE(db.Execute("INSERT INTO tree_versions VALUES (?, 7)", {kMain}));
        ASSERT_TRUE(db.Execute("INSERT INTO trees VALUES ('http://127.0.0.1:9000/lb_1', ?)", {board.dump()}));  // from before versions
        // A tree that does not parse must not stop the others from being converted; it reads as
        // null afterwards and its text is kept in set_aside.
        ASSERT_TRUE(db.Execute("INSERT INTO trees VALUES ('http://127.0.0.1:9000/broken', '{not json')"));
        ASSERT_TRUE(db.Execute("INSERT INTO trees VALUES ('http://127.0.0.1:9000/lb_1#damaged', 'older text')"));
    }
    {
        // The capture has to exist before the service, or messages logged while the file is opened
        // would be missed.
        engine::LogCapture log;
        LocalDatabaseService service(dir);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is damaged"));
        EXPECT_EQ(ReadNow(*service.Instance(kMain), "").value, main);
        EXPECT_EQ(ReadNow(*service.Instance("http://127.0.0.1:9000/lb_1"), "").value, board);
        EXPECT_EQ(ReadNow(*service.Instance("http://127.0.0.1:9000/broken"), "").value, nullptr);
    }
    // The old table must be gone once its rows are split up.
    EXPECT_TRUE(Query(dir, "SELECT name FROM sqlite_master WHERE name = 'trees'").empty());
    const auto aside = Query(dir, "SELECT url, text FROM set_aside ORDER BY url");
    // Ordered by address, the broken tree comes before lb_1#damaged. Both texts must be kept
    // exactly as they were.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(engine::SqlDatabase::Text(aside[0][1]), "{not json");
    EXPECT_EQ(engine::SqlDatabase::Text(aside[1][1]), "older text");
    // One record per profile, and for each other top-level value.
    const auto records = Query(dir, "SELECT path FROM records WHERE url = '" + kMain + "' ORDER BY path");
    // Sorted, the paths are config, list, users_data/u1 and users_data/u2, so index 2 is the first
    // profile.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(engine::SqlDatabase::Text(records[2][0]), "users_data/u1");
    // Opened again, as it now is.
    LocalDatabaseService again(dir);
    EXPECT_EQ(ReadNow(*again.Instance(kMain), "users_data/u1/username").value, "Ana");
    std::filesystem::remove_all(dir);
}

TEST(CloudRecordStore, AWriteRewritesOnlyTheRecordsUnderItsPaths) {
    const auto dir = FreshTempDir("cloud-records-write");
    struct Case {
        const char* what;
        std::function<void(DatabaseInstance&)> write;
        std::size_t rewritten;  // rows stored by the write
    };
    // A removal counts as a stored row too. The update at the root therefore expects 2: one row
    // for the changed u5 and one for the removed u6.
    const std::vector<Case> cases = {
        {"a field of one profile", [](DatabaseInstance& db) { db.Set("users_data/u3/username", "Ana"); }, 1},
        {"a merge into one profile", [](DatabaseInstance& db) { db.Update("users_data/u4", {{"username", "Bo"}}); }, 1},
        {"a multi-path update at the root", [](DatabaseInstance& db) { db.Update("", {{"users_data/u5/username", "Cy"}, {"users_data/u6", nullptr}}); }, 2},
        {"a removed profile", [](DatabaseInstance& db) { db.Remove("users_data/u7"); }, 1},
        {"a new top-level value", [](DatabaseInstance& db) { db.Set("config", 1); }, 1},
    };
    LocalDatabaseService service(dir);
    auto db = service.Instance(kMain);
    nlohmann::json all = nlohmann::json::object();
    // With 50 profiles, a write that stored the whole tree again would stand out clearly from the
    // expected 1 or 2.
    for (int i = 0; i < 50; ++i) all["u" + std::to_string(i)] = {{"user_id", i}};
    db->Set("users_data", all);
    // The cases run in turn on one tree, each on a path of its own, so none depends on what an
    // earlier one left.
    for (const Case& c : cases) {
        c.write(*db);
        // A row carries the version of the write that last stored it, so the rows at the tree's
        // current version are those of the latest write. The count needs no filter by address
        // because this file holds a single tree.
        const auto rows = Query(dir, "SELECT COUNT(*) FROM records WHERE version = (SELECT version FROM tree_versions WHERE url = '" +
                                         kMain + "')");
        EXPECT_EQ(static_cast<std::size_t>(engine::SqlDatabase::Int(rows[0][0])), c.rewritten) << c.what;
    }
    std::filesystem::remove_all(dir);
}

// Each step changes the tree's shape where the records lie; the other client,
// which refreshes from the rows written since its copy, must end where a
// fresh reader of the whole file does.
TEST(CloudRecordStore, AnotherClientFollowsEveryChangeOfShape) {
    const auto dir = FreshTempDir("cloud-records-shape");
    // The order matters, as each step starts from the tree the one before it left. The merge at
    // the root sets d/e to 1, for example, and the transaction then reads that number and stores
    // 2.
    const std::vector<std::pair<const char*, std::function<void(DatabaseInstance&)>>> steps = {
        {"profiles", [](DatabaseInstance& db) { db.Set("users_data", {{"u1", {{"n", 1}}}, {"u2", {{"n", 2}}}}); }},
        {"a top-level object becomes a value", [](DatabaseInstance& db) { db.Set("users_data", 5); }},
        {"and an object again, under a child", [](DatabaseInstance& db) { db.Set("users_data/u3/n", 3); }},
        {"an array at the top", [](DatabaseInstance& db) { db.Set("scores", {"a", "b", "c"}); }},
        {"an array element", [](DatabaseInstance& db) { db.Set("scores/1", "z"); }},
        {"the last child removed", [](DatabaseInstance& db) { db.Remove("users_data/u3"); }},
        {"the root becomes a value", [](DatabaseInstance& db) { db.Set("", 9); }},
        {"a path under a value root", [](DatabaseInstance& db) { db.Set("a/b/c", true); }},
        {"a merge at the root", [](DatabaseInstance& db) { db.Update("", {{"a", nullptr}, {"d/e", 1}}); }},
        {"a transaction", [](DatabaseInstance& db) { TransactNow(db, "d/e", [](const nlohmann::json& v) -> std::optional<nlohmann::json> { return v.is_number() ? v.get<int>() + 1 : 1; }); }},
        {"everything removed", [](DatabaseInstance& db) { db.Remove(""); }},
        {"and written again", [](DatabaseInstance& db) { db.Set("d/e", 4); }},
    };
    // Two services on one directory stand for two clients, each with its own copy of the tree.
    LocalDatabaseService first(dir);
    LocalDatabaseService second(dir);
    auto writer = first.Instance(kMain);
    auto follower = second.Instance(kMain);
    for (const auto& [what, step] : steps) {
        step(*writer);
        // Built anew in each step, so it has no earlier copy and can only report what the file
        // holds.
        LocalDatabaseService fresh(dir);
        const nlohmann::json stored = ReadNow(*fresh.Instance(kMain), "").value;
        // Reading after each step makes the follower catch up one change at a time, so a failure
        // names the step that caused it.
        EXPECT_EQ(ReadNow(*follower, "").value, stored) << what;
        // The writer's own copy must agree with the file as well, not just the copy that was
        // refreshed.
        EXPECT_EQ(ReadNow(*writer, "").value, stored) << what;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace testsupport
