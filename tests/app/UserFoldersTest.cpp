// The real executable with the user's folders pointed at a scratch home:
// where it keeps data, settings and its log, the move of the old folder, and
// a demo that leaves the saves alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets an empty home. The data, config and state folders are only named here, not
// created, so a test can tell from their existence whether the game made them.
class UserFolders : public ::testing::Test {
protected:
    fs::path home = fs::temp_directory_path() / ("lucha-home-" + std::to_string(getpid()));
    fs::path data = home / "data", config = home / "config", state = home / "state";

    void SetUp() override { fs::remove_all(home); fs::create_directories(home); }
    void TearDown() override { fs::remove_all(home); }

    // Runs the game with the scratch folders; stdout and stderr together.
    std::string Game(const std::string& args, const std::string& input, int& status) {
        // The commands go through a file that becomes the game's standard input, which spares
        // quoting JSON for the shell. The stream is a temporary, so it is flushed and closed
        // before the game starts.
        const fs::path script = home / "script.jsonl";
        std::ofstream(script) << input;
        // Every folder the game might look up is redirected, TMPDIR included, so the demo's
        // picture also lands under the scratch home and goes with it at the end.
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=\"" + home.string() + "\" XDG_DATA_HOME=\"" +
                                data.string() + "\" XDG_CONFIG_HOME=\"" + config.string() + "\" XDG_STATE_HOME=\"" +
                                state.string() + "\" TMPDIR=\"" + home.string() + "\" \"" + LUCHA_BINARY +
                                "\" --headless --assets \"" + LUCHA_ASSET_DIR + "\" " + args + " < \"" +
                                script.string() + "\" 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string out;
        if (!pipe) return out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        const int st = pclose(pipe);
        // A run ended by a signal becomes -1, which no caller accepts.
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return out;
    }
    // A missing file reads as an empty string, so a comparison fails with a message and does not
    // stop the test.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Gives the permission bits alone, or 0 when the path is missing, which equals none of the
    // modes expected here.
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
};

TEST_F(UserFolders, SavesSettingsAndTheLogGoToTheirXdgFoldersAndTheOldFolderMovesThere) {
    // The old layout has two nested folders of the same name; the new one is a single folder
    // beside them under the same data root.
    const fs::path old = data / "LuchaLink" / "LuchaLink";
    fs::create_directories(old);
    std::ofstream(old / "lucha-link.log") << "[info] a line of an earlier version\n";
    std::ofstream(old / "notes.txt") << "kept";
    int status = -1;
    // A save written by the earlier version, through the driver, then moved.
    std::string out = Game("--data-dir \"" + old.string() + "\" --script -",
                           "{\"cmd\":\"prefs_set\",\"key\":\"StorePoints\",\"value\":42}\n{\"cmd\":\"quit\"}\n", status);
    ASSERT_EQ(status, 0) << out;
    // The settings file is broken on purpose. Its error is expected at column 4: the 'n' in column
    // 3 could begin null, and the 'o' after it cannot go on.
    fs::create_directories(config / "lucha-link");
    std::ofstream(config / "lucha-link" / "config.json") << "{ not json";

    // No --data-dir this time, so the game picks its default folder and has to bring the old one
    // there before it opens the save.
    out = Game("--script -", "{\"cmd\":\"prefs_get\",\"key\":\"StorePoints\"}\n{\"cmd\":\"quit\"}\n", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"value\":42"), std::string::npos) << "the save did not move with its folder:\n" << out;
    const fs::path now = data / "lucha-link";
    // The outer folder must be gone too, not just the inner one that held the files.
    EXPECT_FALSE(fs::exists(data / "LuchaLink"));
    // A file the game knows nothing about has to come along, so the folder moves as a whole.
    EXPECT_EQ(Read(now / "notes.txt"), "kept");
    EXPECT_TRUE(Read(now / "lucha-link.log").starts_with("[info] a line of an earlier version\n"));
    // The old folder was made with default permissions, so the move must also tighten them.
    EXPECT_EQ(Mode(now), 0700u);
    // The log of this run is in the state folder, private, and tells of the move and the bad settings file.
    const fs::path log = state / "lucha-link" / "lucha-link.log";
    ASSERT_TRUE(fs::exists(log)) << out;
    EXPECT_EQ(Mode(state / "lucha-link"), 0700u);
    EXPECT_EQ(Mode(log), 0600u);
    const std::string text = Read(log);
    EXPECT_NE(text.find("Moved the data folder " + old.string() + " to " + now.string()), std::string::npos) << text;
    EXPECT_NE(text.find("Config file " + (config / "lucha-link" / "config.json").string() + " is not valid JSON at line 1, column 4"),
              std::string::npos)
        << text;

    // Next start: nothing more to move; --config still wins over the settings folder.
    std::ofstream(home / "other.json") << "{}";
    // The broken settings file is still in place, so the absence of a complaint about it shows
    // that --config kept it from being read.
    out = Game("--config \"" + (home / "other.json").string() + "\" --script -", "{\"cmd\":\"quit\"}\n", status);
    ASSERT_EQ(status, 0) << out;
    // The log is appended to, so cutting off the text read after the previous run leaves only this
    // run's lines.
    const std::string second = Read(log).substr(text.size());
    EXPECT_EQ(second.find("Moved the data folder"), std::string::npos) << second;
    EXPECT_EQ(second.find("not valid JSON"), std::string::npos) << second;
}

TEST_F(UserFolders, TheDemoPlaysARoundAsANewPlayerAndLeavesTheSavesAlone) {
    fs::create_directories(data / "lucha-link");
    // Plain text and not a database: had the demo opened this file as its store and written to it,
    // the comparison at the end would show it.
    std::ofstream(data / "lucha-link" / "prefs.db") << "the player's own saves";
    int status = -1;
    // With no script and no input the headless game plays its demo by itself and exits.
    const std::string out = Game("", "", status);
    ASSERT_EQ(status, 0) << out;
    for (const char* line : {"Scenes: Initializer -> ", "LoginScreen", "TitleScreen", "CampaignScreen", "Gameplay",
                             "Chains drawn: ", "Damage dealt: ", "Round: won", "Last frame: "})
        EXPECT_NE(out.find(line), std::string::npos) << line << " missing from:\n" << out;
    EXPECT_EQ(out.find("{"), std::string::npos) << "no JSON dump:\n" << out;
    const size_t at = out.find("Last frame: ");
    ASSERT_NE(at, std::string::npos);
    // Twelve is the length of "Last frame: "; the path runs from there to the end of the line.
    const fs::path png = out.substr(at + 12, out.find('\n', at) - at - 12);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(Read(png).substr(1, 3), "PNG");
    // Only the picture is left of the demo's own folder.
    int left = 0;
    // Counts everything beside the picture; the comparison adds 1 for each other entry.
    for (const auto& e : fs::directory_iterator(png.parent_path())) left += e.path() != png;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Read(data / "lucha-link" / "prefs.db"), "the player's own saves");
    // Nothing in the test creates the state folder, so finding it would mean that the demo had
    // opened the player's log.
    EXPECT_FALSE(fs::exists(state)) << "the demo wrote to the player's log";
}

}  // namespace
