// The guest's move to a social account with the rest database client against
// firebase-server. The accounts are this machine's: the auth emulator signs in
// with a social network's ID token only, and the test network gives an access
// token. firebase-server's REST side applies no access rules (they bind its
// WebSocket protocol only), so the rules themselves are checked by the rules
// test; here the move must reach the server as a record on the new account,
// leave the guest's records in place, and be logged as complete only when the
// server took it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Every log line the runs' `log` commands returned.
std::string LogText(const std::vector<json>& answers) {
    std::string text;
    for (const json& a : answers)
        if (a.contains("lines"))
            for (const json& l : a["lines"]) text += l.value("level", "") + ": " + l.value("text", "") + "\n";
    return text;
}

TEST(RestMigration, AGuestMovesToASocialAccountKeepingTheGuestsRecords) {
    const fs::path peers = testsupport::FreshTempDir("accounts-peers-move");
    PeerProcess database;
    std::string error;
    const std::string dbUrl = testsupport::StartDatabaseServer(database, peers / "db", error);
    ASSERT_FALSE(dbUrl.empty()) << "firebase-server is not running: " << error;

    const fs::path dir = testsupport::FreshTempDir("accounts-rest-move");
    std::ofstream(dir / "config.json") << json{
        {"database", {{"implementation", "rest"}, {"url", dbUrl + "/main"}, {"leaderboardUrl", dbUrl + "/lb_{0}_{1}"}}}}
                                              .dump();
    std::vector<std::string> onboard = accounts_peers::AdultOnboarding();
    Settle(onboard, true);
    const std::string guest = LastAccounts(RunGame(dir, onboard)).value("userID", "");
    ASSERT_FALSE(guest.empty());

    std::vector<std::string> move;
    Settle(move, true);
    for (const char* l : {R"({"cmd":"log"})", R"({"cmd":"press","path":"TitleCanvas/LogInButton"})",
                          R"({"cmd":"step","frames":2})", R"({"cmd":"press","path":"TitleCanvas/LogInPopup/Card/Facebook"})",
                          R"({"cmd":"step","frames":2})",
                          R"({"cmd":"type_text","path":"SocialAccount/Card/FirstName","text":"Beto"})",
                          R"({"cmd":"step","frames":2})", R"({"cmd":"press","path":"SocialAccount/Card/Confirm"})"})
        move.push_back(l);
    Settle(move, true);
    move.push_back(R"({"cmd":"log"})");
    move.push_back(R"({"cmd":"cloud_get","instance":"main","path":""})");
    const std::vector<json> r = RunGame(dir, move);
    ASSERT_FALSE(r.empty());
    const json& acc = LastAccounts(r);
    const std::string log = LogText(r);
    ASSERT_EQ(acc["logInType"], 3) << acc.dump() << "\n" << log;
    const std::string social = acc["userID"];
    EXPECT_NE(social, guest);
    EXPECT_EQ(acc["profile"]["name"], "Beto");

    const json& tree = r.back()["value"];
    ASSERT_TRUE(tree.is_object()) << r.back().dump();
    const json moved = tree.value("/users_scores"_json_pointer / social, json());
    EXPECT_EQ(moved.value("deprecated_id", ""), guest) << tree.dump();
    EXPECT_EQ(moved.value("deprecated_score", ""), R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    // The guest's records are the guest's to write: still there.
    EXPECT_EQ(tree.value("/users_data"_json_pointer / guest / "username", json()), "Ana") << tree.dump();
    EXPECT_TRUE(tree.contains("/users_scores"_json_pointer / guest / "score")) << tree.dump();
    // This server sends no ETags, so the move goes through the outbox: logged
    // as queued, never as complete, which only an acknowledgement may claim.
    EXPECT_EQ(log.find("was not recorded"), std::string::npos) << log;
    EXPECT_NE(log.find("The account move from " + guest + " is queued for the cloud"), std::string::npos) << log;
    EXPECT_EQ(log.find("SUCCESS: Migration Complete!"), std::string::npos) << log;

    // The next start is the social account's, with the move finished.
    std::vector<std::string> again;
    Settle(again, true);
    again.push_back(R"({"cmd":"prefs_get","key":"MigrationInProgress","type":"string"})");
    const std::vector<json> s = RunGame(dir, again);
    EXPECT_EQ(LastAccounts(s)["userID"], social);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back()["value"], "") << "the move is still marked unfinished on the device";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(peers, ec);
}

}  // namespace
