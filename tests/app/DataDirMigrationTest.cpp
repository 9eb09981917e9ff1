/*
 * Checks the move of the game's data from its old folder to the new one, and the helpers that find
 * and create such folders. Run reports an outcome, the folder to use from now on and a message,
 * and the tests compare these with the files really on disk. The contents of a folder are read
 * into a map before and after, so a lost, changed or added file shows up. The lock file is left
 * out of that comparison because taking the lock creates it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/DataDir.h"
#include "engine/core/DataDirLock.h"
#include "engine/core/DataDirMigration.h"

namespace {

namespace fs = std::filesystem;
using engine::DataDirMigration;

// Every regular file under `dir`, relative path -> contents.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    // Keys are relative to the folder, so that the same files at the old and the new place compare
    // equal. A folder that does not exist gives an empty map, where the iterator would throw.
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out[fs::relative(e.path(), dir).string()] = text.str();
    }
    return out;
}

// Builds an old data folder for each test, with a binary file, text files, a damaged save set
// aside and a file in a subfolder. Everything lies below one folder named after the process id,
// which is base's parent, so removing that parent clears the old and new folders together. Members
// are initialised in the order they are declared, and target needs base before it.
class DataDirMigrationTest : public ::testing::Test {
protected:
    fs::path base = fs::temp_directory_path() / ("lucha-move-" + std::to_string(getpid())) / "share";
    fs::path legacy = "LuchaLink/LuchaLink";
    fs::path target = base / "lucha-link";

    void SetUp() override {
        fs::remove_all(base.parent_path());
        const fs::path old = base / legacy;
        fs::create_directories(old / "sub");
        // The length is given because the text has a zero byte inside and would otherwise end
        // there: 15 characters of text, the zero and two more bytes make 18. A move that treated
        // the file as a C string would lose the tail.
        std::ofstream(old / "prefs.db", std::ios::binary) << std::string("SQLite format 3\0\x01\x02", 18);
        std::ofstream(old / "config.json") << R"({"ads":{"appKey":"k"}})";
        std::ofstream(old / "lucha-link.log") << "[info] old line\n";
        std::ofstream(old / "prefs.db.corrupt-20260101T000000Z") << "damaged";
        std::ofstream(old / "sub" / "nested.bin") << "deep";
    }
    void TearDown() override { fs::remove_all(base.parent_path()); }
};

TEST_F(DataDirMigrationTest, TheOldFolderMovesOnceWithEveryFileAndItsEmptyParentGoes) {
    const auto before = Contents(base / legacy);
    const auto r = DataDirMigration::Run(base, legacy, target);
    EXPECT_EQ(r.outcome, DataDirMigration::Outcome::Moved) << r.message;
    EXPECT_EQ(r.use, target);
    auto moved = Contents(target);
    moved.erase("lucha-link.lock");  // taken while moving, as the game takes it
    EXPECT_EQ(moved, before);
    EXPECT_FALSE(fs::exists(base / "LuchaLink")) << "the doubled folder's empty parent stays behind";
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: all rights for the owner, none
    // for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // With the old folder gone a second run has no work, gives no message and must leave the moved
    // files as they are. That makes it fine to call at every start.
    const auto again = DataDirMigration::Run(base, legacy, target);
    EXPECT_EQ(again.outcome, DataDirMigration::Outcome::NothingToMove);
    EXPECT_TRUE(again.message.empty());
    moved = Contents(target);
    moved.erase("lucha-link.lock");
    EXPECT_EQ(moved, before);
}

TEST_F(DataDirMigrationTest, AnEmptyNewFolderIsReplacedAFilledOneIsKeptAndTheOldLeftAlone) {
    fs::create_directories(target);
    EXPECT_EQ(DataDirMigration::Run(base, legacy, target).outcome, DataDirMigration::Outcome::Moved);

    // The first move took the old folder away, so it is made again with different contents. The
    // target now holds the files of that move, and they must not be overwritten or mixed with
    // these.
    fs::create_directories(base / legacy);
    std::ofstream(base / legacy / "prefs.db") << "older";
    const auto r = DataDirMigration::Run(base, legacy, target);
    EXPECT_EQ(r.outcome, DataDirMigration::Outcome::KeptBoth);
    EXPECT_EQ(r.use, target);
    // The player's older data stays where it was, so the message has to say where that is.
    EXPECT_NE(r.message.find((base / legacy).string()), std::string::npos) << r.message;
    EXPECT_EQ(Contents(base / legacy).at("prefs.db"), "older");
}

TEST_F(DataDirMigrationTest, AMoveThatCannotHappenKeepsTheOldFolderInUseAndSaysSo) {
    const auto before = Contents(base / legacy);
    struct Case {
        const char* name;
        fs::path target;
        bool holdOldFolder;
    };
    // A file where the new folder's parent should be; a copy of the old game still running there.
    std::ofstream(base / "blocker") << "not a folder";
    // In the first case the target's parent is a regular file, so no folder can be created below
    // it. In the second the target is free but the old folder's lock is taken, and moving would
    // pull files from under a running game.
    const Case cases[] = {{"a file in the way", base / "blocker" / "lucha-link", false},
                          {"the old folder in use", target, true}};
    for (const Case& c : cases) {
        // Declared inside the loop, so a lock taken for one case ends with it. It is held by this
        // same process, which means the lock has to refuse a second holder within one process too.
        engine::DataDirLock running;
        std::string error;
        if (c.holdOldFolder) {
            ASSERT_TRUE(running.Acquire(base / legacy, "lucha-link.lock", error)) << error;
        }
        const auto r = DataDirMigration::Run(base, legacy, c.target);
        EXPECT_EQ(r.outcome, DataDirMigration::Outcome::Failed) << c.name;
        // After a failure the game has to go on with the old folder, because that is where the
        // saves still are.
        EXPECT_EQ(r.use, base / legacy) << c.name;
        EXPECT_NE(r.message.find("using " + (base / legacy).string()), std::string::npos) << r.message;
        auto now = Contents(base / legacy);
        now.erase("lucha-link.lock");
        EXPECT_EQ(now, before) << c.name;
        // A target left half made would look like a filled new folder to the next run.
        EXPECT_FALSE(fs::exists(c.target)) << c.name;
    }
}

TEST(XdgFolders, TheBaseFoldersFollowTheEnvironmentAndFallBackToHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // A copy, since the pointer from getenv may no longer be valid once setenv has changed the
    // variable. Later the pointer is only compared with null, to tell a variable that was unset
    // from one that was empty.
    const std::string keep = saved ? saved : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* value;  // nullptr: unset
        fs::path expected;
    };
    // Only an absolute path is taken over. Unset, empty and relative values all lead to
    // .local/state under the home folder.
    const Case cases[] = {{"/srv/state", "/srv/state"},
                          {nullptr, fs::path(home) / ".local/state"},
                          {"", fs::path(home) / ".local/state"},
                          {"relative/state", fs::path(home) / ".local/state"}};  // the rules ignore a relative one
    for (const Case& c : cases) {
        if (c.value) setenv("XDG_STATE_HOME", c.value, 1);
        else unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(engine::DataDir::BaseFolder("XDG_STATE_HOME", ".local/state"), c.expected) << (c.value ? c.value : "unset");
    }
    if (saved) setenv("XDG_STATE_HOME", keep.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

TEST(XdgFolders, NewFoldersArePrivateAndAFileInTheWayIsNamed) {
    const fs::path root = fs::temp_directory_path() / ("lucha-private-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string error;
    ASSERT_TRUE(engine::DataDir::MakePrivateFolders(root / "a" / "b", error)) << error;
    // The parents made on the way need the same rights as the last folder, so each level is
    // checked.
    for (const fs::path& p : {root, root / "a", root / "a" / "b"}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(engine::DataDir::MakePrivateFolders(root / "a" / "b", error)) << "already there";
    std::ofstream(root / "file") << "x";
    // A folder cannot be made below a regular file; the call has to return false and name that
    // file, not throw.
    EXPECT_FALSE(engine::DataDir::MakePrivateFolders(root / "file" / "c", error));
    EXPECT_NE(error.find((root / "file").string()), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace
