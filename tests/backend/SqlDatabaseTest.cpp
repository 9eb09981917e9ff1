#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/SqlDatabase.h"
#include "tests/support/PeerProcess.h"

namespace {

// 2 is FULL: every write durable when it returns.
std::string Synchronous(engine::SqlDatabase& db) {
    std::vector<engine::SqlDatabase::Row> rows;
    return db.Execute("PRAGMA synchronous", {}, &rows) && !rows.empty() ? engine::SqlDatabase::Text(rows[0][0]) : "?";
}

bool HasTable(engine::SqlDatabase& db, const std::string& name) {
    std::vector<engine::SqlDatabase::Row> rows;
    return db.Execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {name}, &rows) && !rows.empty();
}

// A schema made in one commit must be all there or not there at all, and the
// connection must be usable afterwards either way.
TEST(SqlDatabase, CreateSchemaCommitsEveryStatementOrNone) {
    const std::filesystem::path dir = testsupport::FreshTempDir("sql");
    const std::filesystem::path file = dir / "s.db";
    engine::SqlDatabase db;
    std::string error;
    ASSERT_TRUE(db.Open(file, error)) << error;

    EXPECT_FALSE(db.CreateSchema({"CREATE TABLE a (x)", "CREATE TABLE broken (", "CREATE TABLE b (x)"}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(HasTable(db, "a"));
    EXPECT_FALSE(HasTable(db, "b"));
    // The unsynced schema commit of an empty store leaves later writes synced,
    // failed or not.
    EXPECT_EQ(Synchronous(db), "2");

    error.clear();
    EXPECT_TRUE(db.CreateSchema({"CREATE TABLE a (x)", "CREATE TABLE b (x)"}, &error)) << error;
    EXPECT_EQ(Synchronous(db), "2");
    EXPECT_TRUE(db.Execute("INSERT INTO a VALUES (1)"));
    db.Close();
    ASSERT_TRUE(db.Open(file, error)) << error;
    EXPECT_TRUE(HasTable(db, "a"));
    EXPECT_TRUE(HasTable(db, "b"));
    // An existing schema is a no-op, not an error.
    EXPECT_TRUE(db.CreateSchema({"CREATE TABLE IF NOT EXISTS a (x)"}, &error)) << error;
    EXPECT_EQ(Synchronous(db), "2");
    db.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
