/*
 * Plays the account screens by sending the game JSON commands and checks the JSON answers. Each
 * RunGame call is one start of the game, and a second call with the same directory stands for a
 * restart on the same device, as the saved data is all that carries over. Scripts are joined from
 * single steps and Settle, which ends with a state command; Accounts and SceneOf then search the
 * answers backwards for those states. Adding a state command to a script therefore shifts the
 * positions that Accounts counts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ScriptedRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<json> RunGame(const fs::path& dataDir, const std::vector<std::string>& lines) {
    return testsupport::RunScript(dataDir, lines, 3);
}

// Ten seconds of play in small slices, each after the database has answered
// what was asked so far; then the state.
std::vector<std::string> Settle() {
    std::vector<std::string> out;
    for (int i = 0; i < 40; ++i) {
        out.push_back(R"({"cmd":"cloud_flush"})");
        out.push_back(R"({"cmd":"step","seconds":0.25})");
    }
    out.push_back(R"({"cmd":"state"})");
    return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Gives the accounts part of a state answer, counted from the end: 0 is the last, 1 the one before
// it. Other answers are skipped without counting, because the increment runs only when "state" is
// present. The result refers into the answers, so they must outlive it; with too few states it is
// a null value.
const json& Accounts(const std::vector<json>& answers, std::size_t fromEnd = 0) {
    std::size_t seen = 0;
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->contains("state") && seen++ == fromEnd) return (*it)["state"]["accounts"];
    static const json none;
    return none;
}

std::string SceneOf(const std::vector<json>& answers) {
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->contains("state")) return (*it)["state"]["scene"];
    return "";
}

// The process id keeps runs at the same time apart. The directory is cleared first because a test
// that stops at a failed ASSERT never reaches its own cleanup, and process ids come round again.
fs::path Fresh(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("lucha-accounts-" + std::string(name) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(AccountsDriver, AnUnderagePlayerReachesTheTitleAndStaysThere) {
    const fs::path dir = Fresh("underage");
    auto a = RunGame(dir, Join({{R"({"cmd":"step","seconds":2})", R"({"cmd":"type_text","path":"LoginCanvas/Age/Card/Age","text":"12"})",
                             R"({"cmd":"step","frames":2})", R"({"cmd":"press","path":"LoginCanvas/Age/Card/Confirm"})"},
                            Settle()}));
    EXPECT_EQ(SceneOf(a), "TitleScreen");
    EXPECT_EQ(Accounts(a)["logInType"], 1);
    EXPECT_EQ(Accounts(a)["isAdult"], false);
    // A restart with no input at all: the title can be reached only if the age given in the first
    // run was kept.
    auto b = RunGame(dir, Settle());
    EXPECT_EQ(SceneOf(b), "TitleScreen");
    EXPECT_EQ(Accounts(b)["signedIn"], false);
    fs::remove_all(dir);
}

TEST(AccountsDriver, AnAdultSignsInRestartsAsTheSameUserAndMovesToASandboxFacebookAccount) {
    const fs::path dir = Fresh("adult");
    auto a = RunGame(dir, Join({{R"({"cmd":"step","seconds":2})", R"({"cmd":"type_text","path":"LoginCanvas/Age/Card/Age","text":"30"})",
                             R"({"cmd":"step","frames":2})", R"({"cmd":"press","path":"LoginCanvas/Age/Card/Confirm"})",
                             R"({"cmd":"step","frames":2})", R"({"cmd":"state"})",
                             R"({"cmd":"type_text","path":"LoginCanvas/Credentials_Android/Card/Name","text":"Ana"})",
                             R"({"cmd":"step","frames":2})", R"({"cmd":"press","path":"LoginCanvas/Credentials_Android/Card/Confirm"})"},
                            Settle(),
                            {R"({"cmd":"cloud_get","instance":"main","path":"users_data"})"}}));
    // The script asks for the state twice, once after the age is confirmed and once at the end of
    // Settle, so 1 is the moment when the name card was open.
    const json& asking = Accounts(a, 1);
    EXPECT_EQ(asking["infoState"], "AskName");
    EXPECT_EQ(asking["fields"]["name"], "LoginCanvas/Credentials_Android/Card/Name");
    EXPECT_EQ(asking["paths"]["nameConfirm"], "LoginCanvas/Credentials_Android/Card/Confirm");
    const json& acc = Accounts(a);
    EXPECT_EQ(SceneOf(a), "TitleScreen");
    EXPECT_EQ(acc["logInType"], 2);
    EXPECT_EQ(acc["profile"]["name"], "Ana");
    // The score is a string holding JSON and is compared as text, so key order and spacing count
    // as well as the zeros.
    EXPECT_EQ(acc["score"], R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    const std::string uid = acc["userID"];
    ASSERT_FALSE(uid.empty());
    // The cloud_get comes after Settle, so its answer is the last one.
    ASSERT_TRUE(a.back()["ok"]);
    EXPECT_EQ(a.back()["value"][uid]["username"], "Ana");
    for (const json& answer : a) {
        const std::string line = answer.dump();
        EXPECT_EQ(line.find("sandbox:"), std::string::npos);  // no token in any answer
    }

    // This script gives three states: 2 is the restarted guest after the first Settle, 1 the open
    // sandbox dialog, 0 the Facebook account at the end.
    auto b = Join({Settle(),
                   {R"({"cmd":"press","path":"TitleCanvas/LogInButton"})", R"({"cmd":"step","frames":2})",
                    R"({"cmd":"press","path":"TitleCanvas/LogInPopup/Card/Facebook"})", R"({"cmd":"step","frames":2})",
                    R"({"cmd":"state"})",
                    R"({"cmd":"type_text","path":"SocialAccount/Card/FirstName","text":"Beto"})", R"({"cmd":"step","frames":2})",
                    R"({"cmd":"press","path":"SocialAccount/Card/Confirm"})"},
                   Settle(),
                   {R"({"cmd":"cloud_get","instance":"main","path":""})", R"({"cmd":"prefs_get","key":"LogInType"})"}});
    auto r = RunGame(dir, b);
    EXPECT_EQ(Accounts(r, 2)["userID"], uid);  // the restart kept the user
    EXPECT_EQ(Accounts(r, 1)["paths"]["sandboxConfirm"], "SocialAccount/Card/Confirm");
    const json& fb = Accounts(r);
    EXPECT_EQ(fb["logInType"], 3);
    EXPECT_EQ(fb["profile"]["name"], "Beto");
    // The new account has to remember which guest it came from, both here and in its cloud record
    // below.
    EXPECT_EQ(fb["deprecatedID"], uid);
    const std::string fbUid = fb["userID"];
    EXPECT_NE(fbUid, uid);
    // The last answer is the prefs_get, so the cloud tree is the one before it. The empty path
    // asks for the whole tree, which lets one answer show both the new and the old account's
    // records.
    const json& tree = r[r.size() - 2]["value"];
    EXPECT_EQ(tree["users_scores"][fbUid]["deprecated_id"], uid);
    EXPECT_EQ(tree["users_scores"][fbUid]["deprecated_score"], R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
    EXPECT_TRUE(tree["users_data"].contains(uid));  // the guest's records are the guest's to write: left alone
    EXPECT_EQ(r.back()["value"], 3);

    // The next start signs the Facebook player in again, with no dialog.
    auto again = RunGame(dir, Settle());
    EXPECT_EQ(SceneOf(again), "TitleScreen");
    EXPECT_EQ(Accounts(again)["userID"], fbUid);
    EXPECT_EQ(Accounts(again)["logInType"], 3);
    fs::remove_all(dir);
}

TEST(AccountsDriver, CloudCommandsRefuseBadInstancesAndPaths) {
    const fs::path dir = Fresh("cloud");
    auto a = RunGame(dir, {R"({"cmd":"cloud_set","instance":"lumbo_5","path":"users_scores/x","value":"{}"})",
                       R"({"cmd":"cloud_get","instance":"lumbo_5","path":"users_scores"})",
                       R"({"cmd":"cloud_get","instance":"main","path":"users_scores"})",
                       R"({"cmd":"cloud_get","instance":"lumbo_6","path":""})",
                       R"({"cmd":"cloud_get","instance":"main","path":"a.b"})",
                       R"({"cmd":"cloud_set","instance":"main","path":"x"})",
                       R"({"cmd":"type_text","path":"LoginCanvas/Nope","text":"1"})"});
    // Stops here if an answer is missing, since the checks below index up to 6.
    ASSERT_EQ(a.size(), 7u);
    EXPECT_TRUE(a[0]["ok"]);
    // The value was sent as the string "{}" and must come back as that string, not as an empty
    // object.
    EXPECT_EQ(a[1]["value"], (json{{"x", "{}"}}));
    EXPECT_TRUE(a[2]["value"].is_null());  // another instance
    // Refused in turn: an instance that is not known, a dot in the path, a cloud_set without a
    // value, and a field that is not on screen.
    for (std::size_t i = 3; i < 7; ++i) EXPECT_FALSE(a[i]["ok"]) << a[i].dump();
    fs::remove_all(dir);
}

}  // namespace
