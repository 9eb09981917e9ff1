// The writes of a frame reach the disk together, off the main thread.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs/PrefsFixture.h"

namespace {

using engine::PlayerPrefs;

class PrefsFrameCommit : public prefs_test::PrefsTest {};

// A second connection reading all the time never sees a frame half written:
// a knock-out's several writes are one transaction, not one each.
TEST_F(PrefsFrameCommit, AnotherReaderNeverSeesAFrameHalfWritten) {
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    for (int k = 0; k < 6; ++k) PlayerPrefs::SetInt("ko" + std::to_string(k), 0);
    ASSERT_TRUE(PlayerPrefs::Flush());

    std::atomic<bool> done{false};
    std::atomic<int> mixed{0}, reads{0};
    std::thread reader([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT min(value), max(value) FROM prefs WHERE key LIKE 'ko%'", -1, &st, nullptr);
        while (!done) {
            if (sqlite3_step(st) == SQLITE_ROW) {
                ++reads;
                if (sqlite3_column_int(st, 0) != sqlite3_column_int(st, 1)) ++mixed;
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
    {
        engine::Runtime rt;
        for (int frame = 1; frame <= 40; ++frame) {
            for (int k = 0; k < 6; ++k) PlayerPrefs::SetInt("ko" + std::to_string(k), frame);
            rt.Frame(1.0f / 60);
            if (frame % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_TRUE(PlayerPrefs::Flush());
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(mixed.load(), 0);

    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(PlayerPrefs::GetInt("ko" + std::to_string(k)), 40);
}

// Closing (the game's exit) writes what no frame handed over yet.
TEST_F(PrefsFrameCommit, CloseWritesWhatNoFrameHandedOver) {
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    PlayerPrefs::SetInt("late", 9);
    PlayerPrefs::SetString("name", "Rey");
    PlayerPrefs::DeleteKey("late");
    PlayerPrefs::SetInt("late", 10);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_EQ(PlayerPrefs::GetInt("late"), 10);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Rey");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("only", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"only"});
}

// The browser build holds a frame's picture while its writes are unsettled:
// handed-over writes count until their commit ends, and a commit that fails
// settles too (a disk that refuses must not freeze the game).
TEST_F(PrefsFrameCommit, HandedWritesAreUnsettledUntilTheirCommitEnds) {
    struct Case {
        const char* name;
        int holdMs;  // how long another connection keeps the file locked
        bool saved;
    };
    // The store waits 2 s for a lock before its commit fails.
    for (const Case& c : {Case{"lock released during the commit's wait", 300, true},
                          Case{"lock held past the wait", 2600, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlayerPrefs::Open(m_File));
        PlayerPrefs::SetFrameDriven(true);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(m_File.c_str(), &other), SQLITE_OK);
        for (const char* sql : {"BEGIN IMMEDIATE", "INSERT OR REPLACE INTO prefs (key, value) VALUES ('other', 1)"})
            ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;

        PlayerPrefs::SetInt("belts", 4);
        EXPECT_TRUE(PlayerPrefs::Settled()) << "nothing handed over yet";
        PlayerPrefs::Commit();
        EXPECT_FALSE(PlayerPrefs::Settled());
        std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs / 2));
        EXPECT_FALSE(PlayerPrefs::Settled()) << "the commit is still waiting for the lock";
        std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs - c.holdMs / 2));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!PlayerPrefs::Settled() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(PlayerPrefs::Settled());
        EXPECT_EQ(PlayerPrefs::UnsavedCount() == 0, c.saved);
        PlayerPrefs::SetFrameDriven(false);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(m_File));
        EXPECT_EQ(PlayerPrefs::GetInt("belts"), 4) << "the next write or the close stores it";
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Close();
    }
}

}  // namespace
