// Both rest clients together against the two npm peers, as the game uses them:
// an anonymous player's profile written with the ID token, the same player
// and record after a restart.
#include <gtest/gtest.h>

#include "services/backend/BackendServices.h"
#include "services/backend/RestDatabaseService.h"
#include "tests/backend_peers/Peers.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

using namespace services::backend;

TEST(BackendEndToEnd, AnAnonymousPlayerKeepsIdAndProfileAcrossARestart) {
    const std::string authUrl = Peers::AuthEmulator();
    const std::string dbUrl = Peers::DatabaseServer();
    ASSERT_FALSE(authUrl.empty() || dbUrl.empty());
    const auto dir = FreshTempDir("end-to-end");
    const nlohmann::json config = {
        {"auth", {{"implementation", "rest"}, {"rest", {{"apiKey", "test-key"}, {"emulator", authUrl}}}}},
        {"database", {{"implementation", "rest"}, {"url", dbUrl + "/e2e_main"}, {"leaderboardUrl", dbUrl + "/e2e_lb_{0}_{1}"}}}};
    std::string uid;
    {
        BackendServices::Install(config, dir);
        const auto r = SignInNow([](AuthService::Callback cb) { BackendServices::Auth()->SignInAnonymously(std::move(cb)); });
        ASSERT_TRUE(r.ok) << r.error;
        uid = r.user.uid;
        auto main = BackendServices::Database()->Instance(BackendServices::DatabaseUrl(config));
        ASSERT_TRUE(main);
        main->Update("users_data/" + uid, {{"user_id", uid}, {"username", "Ana"}, {"picture", ""}});
        main->Set("users_scores/" + uid + "/score", R"({"m_Score_Kesto":[0,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})");
        BackendServices::Shutdown();
    }
    // The writes reached the server before the shutdown ended or wait in the outbox.
    BackendServices::Install(config, dir);
    ASSERT_TRUE(BackendServices::Auth()->CurrentUser());
    EXPECT_EQ(BackendServices::Auth()->CurrentUser()->uid, uid);
    const auto again = SignInNow([](AuthService::Callback cb) { BackendServices::Auth()->SignInAnonymously(std::move(cb)); });
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.user.uid, uid);
    auto main = BackendServices::Database()->Instance(BackendServices::DatabaseUrl(config));
    const auto profile = ReadNow(*main, "users_data/" + uid);
    ASSERT_TRUE(profile.ok) << profile.error;
    EXPECT_EQ(profile.value, (nlohmann::json{{"user_id", uid}, {"username", "Ana"}, {"picture", ""}}));
    auto* rest = dynamic_cast<RestDatabaseService*>(BackendServices::Database());
    ASSERT_NE(rest, nullptr);
    ASSERT_TRUE(rest->WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(RawRequest("GET", dbUrl + "/e2e_main/users_data/" + uid + "/username.json"), "Ana");
    BackendServices::Shutdown();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace testsupport
