/*
 * Runs the real game executable without a window, feeds it commands one per line and checks the
 * JSON answers, the exit status and the files left behind. Answers come back in command order, so
 * the tests find them by position, and adding a command to a script shifts the indices after it.
 * Each test has its own data folder, and some run the game on it twice to see what was kept. The
 * fixed seed lets a second run meet the same board as the first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataDirLock.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The exit code stays -1 when the game could not be started or was ended by a signal. A line that
// is not JSON is kept as a discarded value, so it still counts in the number of answers.
struct RunResult {
    int exitCode = -1;
    std::vector<json> answers;
};

// Runs the real executable headless with a script on standard input.
RunResult RunGame(const std::string& script, const fs::path& dataDir, const std::string& extraArgs = "") {
    fs::path scriptFile = dataDir / "script.jsonl";
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the shell opens it.
    std::ofstream(scriptFile) << script;
    // Standard output carries the answers, so standard error is dropped and log text cannot mix
    // with them. extraArgs goes into the command line unquoted, and a value with spaces needs its
    // own quotes.
    std::string cmd = std::string("\"") + LUCHA_BINARY + "\" --headless --seed 7 --data-dir \"" + dataDir.string() +
                      "\" --assets \"" + LUCHA_ASSET_DIR + "\" " + extraArgs + " --script - < \"" +
                      scriptFile.string() + "\" 2>/dev/null";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // pclose returns a wait status and not the exit code itself; the code is valid only if the
    // process ended normally.
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) r.answers.push_back(json::parse(line, nullptr, false));
    return r;
}

fs::path FreshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("lucha-smoke-" + std::string(name) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(DriverSmoke, TheFlowRunsFromTheFirstSceneToTheLogInScene) {
    fs::path dir = FreshDir("flow");
    RunResult r = RunGame(
        "{\"cmd\":\"state\"}\n"
        "{\"cmd\":\"step\",\"seconds\":1}\n"
        "{\"cmd\":\"state\"}\n"
        "not json at all\n"
        "{\"cmd\":\"prefs_set\",\"key\":\"StorePoints\",\"value\":12}\n"
        "{\"cmd\":\"log\"}\n"
        "{\"cmd\":\"quit\"}\n"
        "{\"cmd\":\"state\"}\n",
        dir);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.answers.size(), 7u);  // nothing after quit
    EXPECT_EQ(r.answers[0]["state"]["scene"], "Initializer");
    EXPECT_TRUE(r.answers[1]["ok"]);
    EXPECT_NEAR(r.answers[1]["time"].get<double>(), 1.0, 0.02);
    // A first start waits in the log-in scene for the age question.
    EXPECT_EQ(r.answers[2]["state"]["scene"], "LoginScreen");
    EXPECT_EQ(r.answers[2]["state"]["flow"]["sceneToLoad"], "LoginScreen");
    EXPECT_EQ(r.answers[2]["state"]["accounts"]["infoState"], "AskAge");
    // The line that is not JSON gets an error answer of its own and the script goes on, which
    // keeps the indices after it in step.
    EXPECT_EQ(r.answers[3]["ok"], false);
    EXPECT_TRUE(r.answers[4]["ok"]);
    bool sawLoad = false;
    for (const auto& l : r.answers[5]["lines"]) sawLoad |= l["text"] == "Scene loaded: LoginScreen";
    EXPECT_TRUE(sawLoad);
    EXPECT_EQ(r.answers[6], json::parse(R"({"ok":true})"));

    // The write of the first run is there for the next one.
    RunResult again = RunGame("{\"cmd\":\"prefs_get\",\"key\":\"StorePoints\"}\n", dir);
    ASSERT_EQ(again.answers.size(), 1u);
    EXPECT_EQ(again.answers[0]["value"], 12);
    fs::remove_all(dir);
}

TEST(DriverSmoke, ACorruptSaveIsSetAsideAndTheGameStarts) {
    fs::path dir = FreshDir("corrupt");
    std::ofstream(dir / "prefs.db") << "this is not a database, just bytes that were once a save";
    RunResult r = RunGame("{\"cmd\":\"step\",\"seconds\":0.5}\n{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n", dir);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.answers.size(), 3u);
    EXPECT_TRUE(r.answers[1]["ok"]);
    // Exactly one file set aside: none would mean the damaged bytes were lost, several that it
    // happened more than once in a single start.
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.db.corrupt")) ++setAside;
    EXPECT_EQ(setAside, 1);
    fs::remove_all(dir);
}

// A second copy on a data folder in use says so, exits non-zero and leaves
// the folder as it found it.
TEST(DriverSmoke, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    fs::path dir = FreshDir("second");
    // The test process plays the first copy by holding the same lock file the game takes.
    engine::DataDirLock running;
    std::string error;
    ASSERT_TRUE(running.Acquire(dir, "lucha-link.lock", error)) << error;
    // Here standard error is wanted, as the refusal may be written to it. Input comes from
    // /dev/null, so a copy that did start would find an empty script and end instead of hanging
    // the test.
    const std::string cmd = std::string("\"") + LUCHA_BINARY + "\" --headless --data-dir \"" + dir.string() +
                            "\" --assets \"" + LUCHA_ASSET_DIR + "\" --script - < /dev/null 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("already running with the data folder"), std::string::npos) << out;
    // The lock file was there already from the Acquire above; a log, a save or any other file
    // would show that the second copy had touched the folder before it gave up.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "lucha-link.lock") << "the second copy made " << entry.path();

    running.Release();
    RunResult r = RunGame("{\"cmd\":\"quit\"}\n", dir);
    EXPECT_EQ(r.exitCode, 0) << "free again once the first copy has gone";
    fs::remove_all(dir);
}

// Where `rect` and a cell's `screen` say a thing is, the real pointer finds it.
TEST(DriverSmoke, RectsAndCellScreenPointsAreWhereThePointerActs) {
    // Four commands that lead to a running board with the tutorial card closed. They take answers
    // 0 to 3 in both runs, so what a run asks for itself starts at index 4.
    const std::string opening =
        "{\"cmd\":\"load\",\"scene\":\"Gameplay\"}\n{\"cmd\":\"step\",\"seconds\":3}\n"
        "{\"cmd\":\"press\",\"path\":\"Tutorial/Card/GotIt\"}\n{\"cmd\":\"step\",\"seconds\":1}\n";
    fs::path dir = FreshDir("rect");
    RunResult look = RunGame(opening +
                                 "{\"cmd\":\"rect\",\"path\":\"HUD/PauseButton\"}\n"
                                 "{\"cmd\":\"rect\",\"path\":\"HUD/Nothing\"}\n"
                                 "{\"cmd\":\"rect\",\"path\":\"Tutorial/Card/GotIt\"}\n"
                                 "{\"cmd\":\"rect\"}\n"
                                 "{\"cmd\":\"state\"}\n",
                             dir);
    ASSERT_EQ(look.answers.size(), 9u);
    ASSERT_TRUE(look.answers[4]["ok"]) << look.answers[4].dump();
    // The four numbers are x, y, width and height, as the centre worked out below uses them.
    const json rect = look.answers[4]["rect"];
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_GT(rect[2].get<double>(), 10);
    EXPECT_GT(rect[3].get<double>(), 10);
    // Three different failures follow: a path with no object, an object that exists but is hidden
    // since its button was pressed in the opening, and a command with no path.
    EXPECT_NE(look.answers[5]["error"].get<std::string>().find("no object"), std::string::npos);
    EXPECT_NE(look.answers[6]["error"].get<std::string>().find("not shown"), std::string::npos) << look.answers[6].dump();
    EXPECT_EQ(look.answers[7]["ok"], false);
    const json board = look.answers[8]["state"]["board"];
    ASSERT_TRUE(board["inputActive"].get<bool>());
    json cell;
    // Takes the first valid cell of column 3 from row 2 up whose powerup is -1. If there is none,
    // cell stays null and the assertion below prints the board.
    for (const auto& c : board["cells"])
        if (c["valid"].get<bool>() && c["powerup"] == -1 && c["x"] == 3 && c["y"] >= 2) {
            cell = c;
            break;
        }
    ASSERT_TRUE(cell.is_object()) << board.dump();
    ASSERT_EQ(cell["screen"].size(), 2u);

    // The same seed lays the same board out: press where the first run said.
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto pointer = [](const char* phase, double x, double y) {
        return json{{"cmd", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}}.dump() + "\n";
    };
    const double cx = cell["screen"][0].get<double>(), cy = cell["screen"][1].get<double>();
    // The middle of the button: the corner plus half the width and half the height.
    const double px = rect[0].get<double>() + rect[2].get<double>() / 2, py = rect[1].get<double>() + rect[3].get<double>() / 2;
    RunResult act = RunGame(opening + pointer("down", cx, cy) + "{\"cmd\":\"step\",\"frames\":2}\n{\"cmd\":\"state\"}\n" +
                                pointer("up", cx, cy) + "{\"cmd\":\"step\",\"seconds\":2}\n" + pointer("down", px, py) +
                                "{\"cmd\":\"step\",\"frames\":2}\n" + pointer("up", px, py) +
                                "{\"cmd\":\"step\",\"seconds\":1}\n{\"cmd\":\"state\"}\n",
                            dir);
    ASSERT_EQ(act.answers.size(), 14u);
    // Answer 6 is the state asked for while the pointer is still down: four for the opening, then
    // the press at 4 and the step at 5. The selection must hold just the pressed cell, because it
    // is read before the release at 7.
    EXPECT_EQ(act.answers[6]["state"]["board"]["selection"], json::array({cell["index"]}));
    // Answer 13 is the last one, after a press and release on the button's centre, and paused
    // shows that the click landed there.
    EXPECT_TRUE(act.answers[13]["state"]["hud"]["paused"].get<bool>()) << act.answers[13]["state"]["hud"].dump();
    fs::remove_all(dir);
}

// A name goes through the first start's screens as the player typed it,
// trimmed at the ends, into the stored preference and the signed-in profile.
TEST(DriverSmoke, TypedNamesAreStoredAsTyped) {
    // The typed text and what must be stored. Spaces at the ends go and those inside stay, so "
    // Mary Jane 2  " becomes "Mary Jane 2". In the last case the ideographs are left out first,
    // and the space before them is then at the end and goes too.
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  Mary Jane 2  ", "Mary Jane 2"},
        {"Ana 2", "Ana 2"},
        {"\u0645\u0631\u062d\u0628\u0627 \U0001F600", "\u0645\u0631\u062d\u0628\u0627 \U0001F600"},
        {"Li \u6f22\u5b57", "Li"},  // no font here draws the ideographs: left out as typed
    };
    fs::path dir = FreshDir("names");
    for (const auto& k : cases) {
        // The folder is emptied for each name, because a stored player would skip the first
        // start's screens that the script fills in.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string script =
            "{\"cmd\":\"step\",\"seconds\":2}\n"
            "{\"cmd\":\"type_text\",\"path\":\"LoginCanvas/Age/Card/Age\",\"text\":\"30\"}\n{\"cmd\":\"step\",\"frames\":2}\n"
            "{\"cmd\":\"press\",\"path\":\"LoginCanvas/Age/Card/Confirm\"}\n{\"cmd\":\"step\",\"frames\":2}\n" +
            json{{"cmd", "type_text"}, {"path", "LoginCanvas/Credentials_Android/Card/Name"}, {"text", k.typed}}.dump() +
            "\n{\"cmd\":\"step\",\"frames\":2}\n"
            "{\"cmd\":\"press\",\"path\":\"LoginCanvas/Credentials_Android/Card/Confirm\"}\n";
        // Four rounds of flushing and stepping a quarter of a second, one second in all. The
        // sign-in has to be finished by then, as pending must be false in the state asked for at
        // the end.
        for (int i = 0; i < 4; ++i) script += "{\"cmd\":\"cloud_flush\"}\n{\"cmd\":\"step\",\"seconds\":0.25}\n";
        script += "{\"cmd\":\"prefs_get\",\"key\":\"PlayerName\",\"type\":\"string\"}\n{\"cmd\":\"state\"}\n";
        RunResult r = RunGame(script, dir);
        ASSERT_GE(r.answers.size(), 2u) << k.typed;
        // Counted from the back, so the number of commands before does not matter: the last answer
        // is the state and the one before it the stored preference.
        EXPECT_EQ(r.answers[r.answers.size() - 2]["value"], k.stored) << k.typed;
        const json accounts = r.answers.back()["state"]["accounts"];
        EXPECT_FALSE(accounts["pending"].get<bool>()) << k.typed;
        EXPECT_EQ(accounts["profile"]["name"], k.stored) << k.typed;
    }
    fs::remove_all(dir);
}

TEST(DriverSmoke, AHeadlessScreenshotIsAPng) {
    fs::path dir = FreshDir("shot");
    fs::path png = dir / "shot.png";
    // No script here: the game runs for one second, writes the picture and exits, and the file is
    // looked at only after status 0.
    std::string cmd = std::string("\"") + LUCHA_BINARY + "\" --headless --data-dir \"" + dir.string() + "\" --assets \"" +
                      LUCHA_ASSET_DIR + "\" --seconds 1 --screenshot \"" + png.string() + "\" >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison begins at index 1. The buffer is zeroed first, so a missing or short file fails
    // the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    fs::remove_all(dir);
}

}  // namespace
