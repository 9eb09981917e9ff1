// A store another connection holds is busy, not damaged: it is waited for
// while the lock lasts a moment, and reported (and left alone) when it does not.
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "tests/prefs/PrefsFixture.h"

namespace prefs_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

class LockedStore : public PrefsTest {
protected:
    // Another connection takes the store for itself and writes under its lock.
    sqlite3* Hold() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(m_File.c_str(), &db), SQLITE_OK);
        for (const char* sql : {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE",
                                "INSERT OR REPLACE INTO prefs (key, value) VALUES ('other', 1)"})
            EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
        return db;
    }
    static void Release(sqlite3* db) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

TEST_F(LockedStore, IsWaitedForWhileTheLockLastsAMomentAndReportedWhenItDoesNot) {
    struct Case {
        const char* name;
        int holdMs;  // -1: for the whole open
        bool opens;
    };
    for (const Case& c : {Case{"released during the wait", 300, true}, Case{"held throughout", -1, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlayerPrefs::Open(m_File));
        PlayerPrefs::SetInt("belts", 3);
        PlayerPrefs::Close();
        const std::string before = ReadBytes(m_File);

        sqlite3* other = Hold();
        std::thread releaser;
        if (c.holdMs >= 0) {
            releaser = std::thread([other, ms = c.holdMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                Release(other);
            });
        }
        LogCapture cap;
        EXPECT_EQ(PlayerPrefs::Open(m_File), c.opens);
        if (releaser.joinable()) releaser.join();
        else Release(other);

        EXPECT_TRUE(AsideFiles().empty()) << "a busy store is not damaged";
        EXPECT_FALSE(cap.Contains("moved it to"));
        if (c.opens) {
            EXPECT_EQ(PlayerPrefs::GetInt("belts"), 3);
        } else {
            EXPECT_TRUE(cap.Contains(LogLevel::Error, "cannot be used"));
            EXPECT_EQ(ReadBytes(m_File), before);
            PlayerPrefs::Close();
            ASSERT_TRUE(PlayerPrefs::Open(m_File));  // free again: everything is still there
            EXPECT_EQ(PlayerPrefs::GetInt("belts"), 3);
        }
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace prefs_test
