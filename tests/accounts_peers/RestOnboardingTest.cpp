/*
 * Starts a local auth emulator and a database server, then runs the game twice on one data folder
 * whose config.json points the rest clients at those two. The first run plays the adult onboarding
 * and yields a user id. The second run gets no onboarding input, so an equal id there must come
 * from what the first run kept. The same id is then the key under which the database must hold the
 * name and the score.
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

#include "tests/accounts_peers/PacedGame.h"
#include "tests/support/FirebasePeers.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::PeerProcess;

using accounts_peers::LastAccounts;
using accounts_peers::RunGame;
using accounts_peers::Settle;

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
    std::ofstream(dir / "config.json") << json{
        {"auth", {{"implementation", "rest"}, {"rest", {{"apiKey", "test-key"}, {"emulator", authUrl}}}}},
        {"database", {{"implementation", "rest"}, {"url", dbUrl + "/main"}, {"leaderboardUrl", dbUrl + "/lb_{0}_{1}"}}}}
                                              .dump();
    std::vector<std::string> first = accounts_peers::AdultOnboarding();
    Settle(first);
    first.push_back(R"({"cmd":"cloud_flush"})");
    auto a = RunGame(dir, first);
    const json& acc = LastAccounts(a);
    ASSERT_EQ(acc["logInType"], 2) << acc.dump();
    const std::string uid = acc["userID"];
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(acc["profile"]["name"], "Ana");
    EXPECT_EQ(acc["score"], R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");

    std::vector<std::string> second;
    Settle(second);
    // Goes last so that its answer is b.back(). The empty path asks for the whole instance, which
    // is why the lookups below start at the top-level users_data and users_scores.
    second.push_back(R"({"cmd":"cloud_get","instance":"main","path":""})");
    auto b = RunGame(dir, second);
    const json& again = LastAccounts(b);
    EXPECT_EQ(again["userID"], uid);
    EXPECT_EQ(again["infoState"], "None");
    ASSERT_TRUE(b.back()["ok"]) << b.back().dump();
    const json& tree = b.back()["value"];
    ASSERT_TRUE(tree.is_object()) << tree.dump();
    // The default json() is null, so a missing entry fails the comparison and prints the tree
    // instead of throwing. On a non-object value() would throw, hence the assertion just before.
    EXPECT_EQ(tree.value("/users_data"_json_pointer / uid / "username", json()), "Ana") << tree.dump();
    EXPECT_EQ(tree.value("/users_scores"_json_pointer / uid / "score", json()),
              R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})")
        << tree.dump();
    for (const json& answer : a) EXPECT_EQ(answer.dump().find("idToken"), std::string::npos);
    // With an error_code, a clean-up that fails does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(peers, ec);
}

}  // namespace
