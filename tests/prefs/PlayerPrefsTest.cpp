#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/storage/StoreHealth.h"
#include "engine/tasks/WorkerPool.h"
#include "tests/prefs/PrefsFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using namespace prefs_test;

namespace {

using namespace std::string_literals;

const std::string kNulKey("a\0b", 3);
const std::string kSqlKey = "k'); DROP TABLE prefs; --";

void WriteContractValues() {
    PlayerPrefs::SetInt("min", INT32_MIN);
    PlayerPrefs::SetInt("max", INT32_MAX);
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("utf8", "Señor Lucha ⚡");
    PlayerPrefs::SetInt("int-then-string", 5);
    PlayerPrefs::SetString("int-then-string", "five");
    PlayerPrefs::SetString("string-then-int", "six");
    PlayerPrefs::SetInt("string-then-int", 6);
    PlayerPrefs::SetString(kSqlKey, "'; DELETE FROM prefs; --");
    PlayerPrefs::SetInt(kNulKey, 7);
    PlayerPrefs::SetInt("deleted", 9);
    PlayerPrefs::DeleteKey("deleted");
}

// What every reader may rely on, whether the values came from memory or disk.
void ExpectContract() {
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -4), -4);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT32_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT32_MAX);
    EXPECT_TRUE(PlayerPrefs::HasKey("empty")) << "an empty string is still an entry";
    EXPECT_EQ(PlayerPrefs::GetString("empty", "dflt"), "");
    EXPECT_EQ(PlayerPrefs::GetString("utf8"), "Señor Lucha ⚡");

    // One value per key: the last write wins, the other type reads as its default.
    EXPECT_EQ(PlayerPrefs::GetString("int-then-string"), "five");
    EXPECT_EQ(PlayerPrefs::GetInt("int-then-string", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("string-then-int"), 6);
    EXPECT_EQ(PlayerPrefs::GetString("string-then-int", "dflt"), "dflt");

    EXPECT_EQ(PlayerPrefs::GetString(kSqlKey), "'; DELETE FROM prefs; --");
    EXPECT_EQ(PlayerPrefs::GetInt(kNulKey), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 0) << "a key must not be cut at a NUL byte";
    EXPECT_FALSE(PlayerPrefs::HasKey("deleted"));

    std::vector<std::string> keys{"empty", "int-then-string", "max", "min", kNulKey, kSqlKey, "string-then-int", "utf8"};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(PlayerPrefs::Keys(), keys);
}

}  // namespace

class PlayerPrefsStore : public PrefsTest {};

TEST_F(PlayerPrefsStore, ContractHoldsFromCacheAndAfterReopen) {
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::StorePath(), m_File);
    WriteContractValues();
    {
        SCOPED_TRACE("from the cache");
        ExpectContract();
    }
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(PlayerPrefs::UnsavedCount(), 0u);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("min")) << "closing detaches the file";

    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    {
        SCOPED_TRACE("from the file");
        ExpectContract();
    }
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("after-wipe", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"after-wipe"});
}

TEST_F(PlayerPrefsStore, WorksInMemoryBeforeOpenAndWarnsOnce) {
    LogCapture cap;
    WriteContractValues();
    ExpectContract();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(cap.Count("kept in memory only"), 1);
    EXPECT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0].level, LogLevel::Warning);

    // Open loads the file, not what was written before it.
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_FALSE(PlayerPrefs::HasKey("min"));
}

TEST_F(PlayerPrefsStore, WritesFromManyThreadsAllReachTheFile) {
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    engine::WorkerPool pool(4);
    constexpr int kTasks = 8, kPerTask = 25;
    for (int t = 0; t < kTasks; ++t) {
        pool.Submit([t] {
            for (int i = 0; i < kPerTask; ++i) {
                const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                PlayerPrefs::SetInt(key, t * 1000 + i);
                if (PlayerPrefs::GetInt(key) != t * 1000 + i) PlayerPrefs::SetString("mismatch", key);
                PlayerPrefs::SetInt("shared", i);
            }
        });
    }
    pool.WaitIdle();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_FALSE(PlayerPrefs::HasKey("mismatch")) << PlayerPrefs::GetString("mismatch");
    for (int t = 0; t < kTasks; ++t)
        for (int i = 0; i < kPerTask; ++i)
            EXPECT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), t * 1000 + i);
    EXPECT_EQ(PlayerPrefs::GetInt("shared"), kPerTask - 1);
}

// A child writes, flushes and acknowledges each write on a pipe, as the
// driver does; it is killed at a random moment. Every acknowledged write must
// be in the file afterwards.
TEST_F(PlayerPrefsStore, AcknowledgedWritesSurviveSigkill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int next = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int first = next;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            if (!PlayerPrefs::Open(m_File)) ::_exit(3);
            for (int i = first; i < first + 100000; ++i) {
                PlayerPrefs::SetInt("n" + std::to_string(i), i);
                PlayerPrefs::SetString("s" + std::to_string(i), "value " + std::to_string(i));
                PlayerPrefs::SetInt("counter", i);
                if (!PlayerPrefs::Flush()) ::_exit(5);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 120)(rng);
        int last = -1, ack = 0;
        for (int n = 0; n < killAfter && ::read(fds[0], &ack, sizeof ack) == sizeof ack; ++n) last = ack;
        // Land the kill anywhere inside a write, not only between them.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;  // acknowledged before the kill
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early with status " << status;
        ASSERT_GE(last, first);

        ASSERT_TRUE(PlayerPrefs::Open(m_File));
        for (int i = first; i <= last; ++i) {
            ASSERT_EQ(PlayerPrefs::GetInt("n" + std::to_string(i), -1), i);
            ASSERT_EQ(PlayerPrefs::GetString("s" + std::to_string(i)), "value " + std::to_string(i));
        }
        const int counter = PlayerPrefs::GetInt("counter", -1);
        EXPECT_TRUE(counter == last || counter == last + 1) << counter << " vs acknowledged " << last;
        PlayerPrefs::Close();
        next = last + 2;
    }
}

// --- Damaged and unwritable stores -------------------------------------------

namespace {

void MakeSqlite(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

std::vector<Damage> Damages() {
    return {
        {"garbage",
         [](const fs::path& f) {
             std::mt19937 rng(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             WriteBytes(f, bytes);
         }},
        {"truncated",
         [](const fs::path& f) {
             ASSERT_TRUE(PlayerPrefs::Open(f));
             for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'x'));
             PlayerPrefs::Close();  // checkpoints everything into the main file
             const std::string whole = ReadBytes(f);
             ASSERT_GT(whole.size(), 16u * 4096);
             WriteBytes(f, whole.substr(0, (whole.size() / 2) / 4096 * 4096));
         }},
        {"foreign tables", [](const fs::path& f) { MakeSqlite(f, "CREATE TABLE scores (id INTEGER, name TEXT);"); }},
        {"prefs table of another shape",
         [](const fs::path& f) {
             MakeSqlite(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, number INTEGER, text TEXT);"
                           "PRAGMA user_version = 1;");
         }},
        {"newer layout version",
         [](const fs::path& f) {
             MakeSqlite(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                           "PRAGMA user_version = 2;");
         }},
    };
}

}  // namespace

TEST_F(PlayerPrefsStore, DamagedStoreIsSetAsideAndAFreshOneStarts) {
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        PlayerPrefs::Close();
        for (const auto& e : fs::directory_iterator(m_Dir)) fs::remove(e.path());
        d.make(m_File);
        if (HasFatalFailure()) return;
        const std::string original = ReadBytes(m_File);

        LogCapture cap;
        ASSERT_TRUE(PlayerPrefs::Open(m_File));
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "moved it to")) << (cap.Lines().empty() ? "" : cap.Lines()[0].text);
        EXPECT_TRUE(PlayerPrefs::Keys().empty());
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);

        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(m_File));
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        EXPECT_EQ(cap.Count("moved it to"), 1) << "the fresh store must be accepted";
    }
}

TEST_F(PlayerPrefsStore, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    WriteBytes(m_File, "first garbage, not a database at all........................................");
    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    PlayerPrefs::Close();
    WriteBytes(m_File, "second garbage, also not a database..........................................");
    ASSERT_TRUE(PlayerPrefs::Open(m_File));  // same second, most likely: the name must differ
    std::vector<std::string> contents;
    for (const auto& f : AsideFiles()) contents.push_back(ReadBytes(f));
    std::sort(contents.begin(), contents.end());
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0].rfind("first", 0), 0u);
    EXPECT_EQ(contents[1].rfind("second", 0), 0u);
}

TEST_F(PlayerPrefsStore, UnusableFolderKeepsValuesInMemoryWithOneError) {
    // A file where a folder should be: unwritable even for root.
    WriteBytes(m_Dir / "blocker", "x");
    const fs::path file = m_Dir / "blocker" / "sub" / PlayerPrefs::kFileName;
    LogCapture cap;
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::StorePath(), file);
    for (int i = 0; i < 5; ++i) PlayerPrefs::SetInt("StorePoints", i);
    PlayerPrefs::SetString("PlayerName", "Rey");
    EXPECT_EQ(PlayerPrefs::GetInt("StorePoints"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Rey");
    EXPECT_EQ(PlayerPrefs::UnsavedCount(), 2u);
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(cap.Lines()[0].text.find("kept in memory"), std::string::npos);
}

// A full disk, simulated with a file-size limit in a child process: writes
// fail, values stay readable, one error is logged, and the next write that
// succeeds also saves everything that failed before.
TEST_F(PlayerPrefsStore, FullDiskKeepsValuesAndCatchesUpWhenSpaceReturns) {
    const std::string big(9000, 'b');
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int failures = 0;
        auto check = [&](bool ok, int bit) {
            if (!ok) failures |= bit;
        };
        ::signal(SIGXFSZ, SIG_IGN);
        if (!PlayerPrefs::Open(m_File)) ::_exit(100);
        engine::StoreHealth::Reset();
        PlayerPrefs::SetInt("before", 1);
        LogCapture cap;
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        std::error_code ec;
        const auto walSize = fs::file_size(m_File.string() + "-wal", ec);
        const auto size = std::max<std::uintmax_t>(fs::file_size(m_File), ec ? 0 : walSize);
        rlimit tight{static_cast<rlim_t>(size), old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tight);

        PlayerPrefs::SetString("during", big);
        PlayerPrefs::SetInt("before", 5);
        PlayerPrefs::DeleteKey("before");
        PlayerPrefs::SetInt("before", 6);
        PlayerPrefs::SetInt("counted", 2);
        check(!PlayerPrefs::Flush(), 32);
        check(PlayerPrefs::GetString("during") == big && PlayerPrefs::GetInt("before") == 6 &&
                  PlayerPrefs::GetInt("counted") == 2,
              1);
        check(cap.Count("cannot write") == 1 && cap.Lines().size() == 1, 2);
        check(PlayerPrefs::UnsavedCount() == 3, 4);
        check(engine::StoreHealth::TakeUnsavedNotice(), 128);  // the player hears of it

        ::setrlimit(RLIMIT_FSIZE, &old);
        PlayerPrefs::SetInt("after", 3);
        check(PlayerPrefs::Flush(), 64);
        check(PlayerPrefs::UnsavedCount() == 0, 8);
        check(cap.Contains(LogLevel::Info, "works again"), 16);
        ::_exit(failures);  // no Close: the catch-up write alone must have saved everything
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);

    ASSERT_TRUE(PlayerPrefs::Open(m_File));
    EXPECT_EQ(PlayerPrefs::GetString("during"), big);
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("counted"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 3);
}
