// The data folder as the real game leaves it: private modes from the start,
// and what the player is told when its stores are damaged or cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ScriptedRun.h"
#include "tests/support/PeerProcess.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays scripted game runs against a data folder, then checks what they left on disk and what the
// state answers say about the stores. Each test prepares a folder below a fresh temp directory,
// passes JSON command lines to RunGame and reads the answers by position, since answer i belongs
// to command i. Mode and Notice reduce a path or an answer to the one value a check compares.
// Checks on the folder come after RunGame has returned, and the folder is removed last.
std::vector<json> RunGame(const fs::path& dataDir, const std::vector<std::string>& lines) {
    return testsupport::RunScript(dataDir, lines, 7);
}

// The mask drops the file type and keeps the nine permission bits, so a directory compares equal
// to a plain 0700. A failed stat gives 0, which no test expects, so a missing path fails its
// check.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Four commands, so the state answer is at index 3 when the list is played alone.
const std::vector<std::string> kToTitle = {R"({"cmd":"step","seconds":1})", R"({"cmd":"load","scene":"TitleScreen"})",
                                           R"({"cmd":"step","frames":3})", R"({"cmd":"state"})"};

// Expects the answer to a state command, hence the fixed indexes at the callers. An empty string
// means there is nothing to tell.
std::string Notice(const json& state) { return state["state"]["accounts"]["storeNotice"].get<std::string>(); }

TEST(DataFolderRun, AFreshDataFolderAndEveryFileTheGameWritesThereAreTheOwnersAlone) {
    const fs::path root = FreshTempDir("data-modes");
    // Neither level is created here, so the modes checked below come from the game and not from
    // the test.
    const fs::path dir = root / "made" / "by-the-game";
    const auto answers = RunGame(dir, {R"({"cmd":"step","seconds":1})", R"({"cmd":"prefs_set","key":"StorePoints","value":3})",
                                   R"({"cmd":"cloud_set","instance":"main","path":"x","value":1})",
                                   R"({"cmd":"load","scene":"TitleScreen"})", R"({"cmd":"step","seconds":1})",
                                   R"({"cmd":"quit"})"});
    // Fatal, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_TRUE(answers[1]["ok"]) << answers[1].dump();
    EXPECT_TRUE(answers[2]["ok"]) << answers[2].dump();
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(dir.parent_path()), 0700u) << "a missing parent is made private too";
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".log") != std::string::npos) continue;  // the log has rules of its own
        ++files;
        EXPECT_EQ(Mode(e.path()), 0600u) << name;
    }
    // Without this lower bound the loop above would also pass on a folder with no files in it.
    EXPECT_GE(files, 4) << "prefs.db, accounts.db, cloud.db and the lock at least";
    fs::remove_all(root);
}

// cloud.db and prefs.db cannot have their write-ahead logs (a folder holds
// each name), so neither can store anything, whoever runs the game.
TEST(DataFolderRun, StoresThatCannotBeWrittenRefuseToAcknowledgeAndThePlayerIsToldOnce) {
    const fs::path root = FreshTempDir("data-unsaved");
    const fs::path dir = root / "data";
    fs::create_directories(dir / "cloud.db-wal");
    fs::create_directories(dir / "prefs.db-wal");
    std::vector<std::string> commands = {R"({"cmd":"prefs_set","key":"StorePoints","value":3})",
                                         R"({"cmd":"cloud_set","instance":"main","path":"x","value":1})"};
    // The two writes go first and shift these answers by two: the state is a[5], the press a[6]
    // and the last state a[10].
    commands.insert(commands.end(), kToTitle.begin(), kToTitle.end());
    commands.push_back(R"({"cmd":"press","path":"StoreNoticeCanvas/StoreNotice/Panel/Card/Close"})");
    commands.push_back(R"({"cmd":"step","frames":3})");
    commands.push_back(R"({"cmd":"load","scene":"CampaignScreen"})");
    commands.push_back(R"({"cmd":"step","frames":3})");
    commands.push_back(R"({"cmd":"state"})");
    const auto a = RunGame(dir, commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_FALSE(a[0]["ok"]) << a[0].dump();
    EXPECT_FALSE(a[1]["ok"]) << a[1].dump();
    EXPECT_NE(a[1]["error"].get<std::string>().find("could not be saved"), std::string::npos) << a[1].dump();
    EXPECT_EQ(Notice(a[5]), "unsaved");
    EXPECT_EQ(a[5]["state"]["accounts"]["paths"]["storeNoticeClose"], "StoreNoticeCanvas/StoreNotice/Panel/Card/Close");
    EXPECT_TRUE(a[6]["ok"]) << a[6].dump();
    EXPECT_EQ(a[10]["state"]["scene"], "CampaignScreen");
    EXPECT_EQ(Notice(a[10]), "") << "told once, not at every scene";
    fs::remove_all(root);
}

TEST(DataFolderRun, ALostLocalAccountIsToldToThePlayerAndItsFileKept) {
    const fs::path root = FreshTempDir("data-account");
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    std::mt19937 rng(5);
    // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
    std::string garbage(8192, '\0');
    for (char& c : garbage) c = static_cast<char>(rng());
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is there before the game starts.
    std::ofstream(dir / "accounts.db", std::ios::binary) << garbage;
    const auto a = RunGame(dir, kToTitle);
    ASSERT_EQ(a.size(), kToTitle.size());
    EXPECT_EQ(Notice(a[3]), "accountLost");
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("accounts.db.corrupt-")) ++aside;
    // Zero would mean the player's file was not kept, two that a single start set it aside twice.
    EXPECT_EQ(aside, 1);
    // The next start finds a sound store: nothing more to tell.
    const auto again = RunGame(dir, kToTitle);
    ASSERT_EQ(again.size(), kToTitle.size());
    EXPECT_EQ(Notice(again[3]), "");
    fs::remove_all(root);
}

}  // namespace
}  // namespace testsupport
