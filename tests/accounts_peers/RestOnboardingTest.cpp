/*
 * Plays the real game executable twice against a live auth emulator and database server, to show
 * that a user created in the first run is still there in the second. RunGame pipes script lines in
 * and parses the answers once the process has ended. LastAccounts then picks the final account
 * state from them. Both runs share one data folder, which holds the configuration and whatever the
 * game saved, so the servers must be up before config.json is written with their addresses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/FirebasePeers.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::PeerProcess;

// Feeds the script to the game line by line, pausing after every step so
// that real HTTP answers arrive between the frames, as they would in play.
std::vector<json> RunGame(const fs::path& dir, const std::vector<std::string>& lines) {
    const fs::path out = dir / "answers.jsonl";
    // A pipe from popen goes one way, and here it carries the script in, so the answers are
    // redirected to a file.
    const std::string cmd = std::string("\"") + LUCHA_BINARY + "\" --headless --seed 5 --data-dir \"" + dir.string() +
                            "\" --assets \"" + LUCHA_ASSET_DIR + "\" --script - > \"" + out.string() + "\" 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "w");
    std::vector<json> answers;
    if (!pipe) return answers;
    for (const std::string& l : lines) {
        std::fputs((l + "\n").c_str(), pipe);
        // Without the flush, stdio would hold lines back and the pauses between steps would not
        // reach the game.
        std::fflush(pipe);
        if (l.find("\"step\"") != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // Closing the pipe ends the script and waits for the game to exit, so the answers file is
    // complete before it is read.
    pclose(pipe);
    std::ifstream in(out);
    // A line that is not JSON stays in the list as a discarded value, which keeps the answers in
    // their original order.
    for (std::string l; std::getline(in, l);) answers.push_back(json::parse(l, nullptr, false));
    return answers;
}

// Ten seconds of play (six of real time) in small slices, then the state.
void Settle(std::vector<std::string>& lines) {
    for (int i = 0; i < 100; ++i) lines.push_back(R"({"cmd":"step","seconds":0.1})");
    lines.push_back(R"({"cmd":"state"})");
}

// Searches backwards, so answers after the last state command, such as that of cloud_flush, are
// passed over. The result refers into the given vector, which must outlive it.
const json& LastAccounts(const std::vector<json>& answers) {
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->contains("state")) return (*it)["state"]["accounts"];
    static const json none;
    return none;
}

// The onboarding's anonymous path with the rest clients against the hosted
// service's auth emulator and firebase-server, both started here.
TEST(RestOnboarding, AnAdultSignsInAnonymouslyAndKeepsTheUserOnRestart) {
    const fs::path peers = testsupport::FreshTempDir("accounts-peers");
    PeerProcess auth, database;
    std::string error;
    const std::string authUrl = testsupport::StartAuthEmulator(auth, peers, error);
    ASSERT_FALSE(authUrl.empty()) << "the auth emulator (firebase-tools) is not running: " << error;
    const std::string dbUrl = testsupport::StartDatabaseServer(database, peers / "db", error);
    ASSERT_FALSE(dbUrl.empty()) << "firebase-server is not running: " << error;

    const fs::path dir = testsupport::FreshTempDir("accounts-rest-game");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game starts.
    std::ofstream(dir / "config.json") << json{
        {"auth", {{"implementation", "rest"}, {"rest", {{"apiKey", "test-key"}, {"emulator", authUrl}}}}},
        {"database", {{"implementation", "rest"}, {"url", dbUrl + "/main"}, {"leaderboardUrl", dbUrl + "/lb_{0}_{1}"}}}}
                                              .dump();
    // The short steps between typing and pressing give the interface frames in which to take in
    // the previous action.
    std::vector<std::string> first = {R"({"cmd":"step","seconds":2})",
                                      R"({"cmd":"type_text","path":"LoginCanvas/Age/Card/Age","text":"30"})",
                                      R"({"cmd":"step","frames":2})",
                                      R"({"cmd":"press","path":"LoginCanvas/Age/Card/Confirm"})",
                                      R"({"cmd":"step","frames":2})",
                                      R"({"cmd":"type_text","path":"LoginCanvas/Credentials_Android/Card/Name","text":"Ana"})",
                                      R"({"cmd":"step","frames":2})",
                                      R"({"cmd":"press","path":"LoginCanvas/Credentials_Android/Card/Confirm"})"};
    Settle(first);
    // Pending writes are pushed out before the script ends, as the second run reads them back from
    // the server.
    first.push_back(R"({"cmd":"cloud_flush"})");
    auto a = RunGame(dir, first);
    const json& acc = LastAccounts(a);
    ASSERT_EQ(acc["logInType"], 2) << acc.dump();
    const std::string uid = acc["userID"];
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(acc["profile"]["name"], "Ana");
    EXPECT_EQ(acc["score"], R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");

    // This run types no age or name, so the matching user id has to come from what the first run
    // stored.
    std::vector<std::string> second;
    Settle(second);
    // Sent last so that its answer is the final one, read below through b.back().
    second.push_back(R"({"cmd":"cloud_get","instance":"main","path":""})");
    auto b = RunGame(dir, second);
    const json& again = LastAccounts(b);
    EXPECT_EQ(again["userID"], uid);
    EXPECT_EQ(again["infoState"], "None");
    ASSERT_TRUE(b.back()["ok"]) << b.back().dump();
    const json& tree = b.back()["value"];
    ASSERT_TRUE(tree.is_object()) << tree.dump();
    // A missing path yields the null default instead of throwing, so the check fails with the tree
    // printed.
    EXPECT_EQ(tree.value("/users_data"_json_pointer / uid / "username", json()), "Ana") << tree.dump();
    EXPECT_EQ(tree.value("/users_scores"_json_pointer / uid / "score", json()),
              R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})")
        << tree.dump();
    // The sign-in token must not leak into the answers the driver prints.
    for (const json& answer : a) EXPECT_EQ(answer.dump().find("idToken"), std::string::npos);
    std::error_code ec;
    // The error code overload keeps a failed clean-up from throwing and failing the test.
    fs::remove_all(dir, ec);
    fs::remove_all(peers, ec);
}

}  // namespace
