// The http analytics: batches to the endpoint, kept across an offline start.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsFactory.h"
#include "services/analytics/HttpAnalytics.h"
#include "tests/backend/AnalyticsTestSettings.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

using services::analytics::HttpAnalytics;
using services::analytics::Parameter;

using backend_test::AnalyticsSettings;

TEST(HttpAnalytics, EventsWrittenOfflineAreSentInBatchesOfAtMost25AfterARestart) {
    const auto dir = FreshTempDir("analytics");
    const int port = PeerProcess::FreePort();
    std::string clientId;
    engine::LogCapture log;
    {
        HttpAnalytics offline(AnalyticsSettings(dir, port));  // nothing listens yet
        clientId = offline.ClientId();
        for (int i = 0; i < 30; ++i) EXPECT_TRUE(offline.LogEvent("fight_won", Parameter{"world", std::int64_t{i}}));
        EXPECT_TRUE(offline.LogEvent("PlayerName", Parameter{"name", std::string(300, 'n')}));
        EXPECT_FALSE(offline.WaitUntilSent(std::chrono::milliseconds(300)));
        EXPECT_EQ(offline.Queued(), 31u);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Analytics events not sent (connection refused)"));
    EtagServer server;
    ASSERT_TRUE(server.Start(port));
    HttpAnalytics online(AnalyticsSettings(dir, port));
    EXPECT_EQ(online.ClientId(), clientId);
    ASSERT_TRUE(online.WaitUntilSent(std::chrono::seconds(10)));
    const auto posts = RawRequest("GET", server.Url("__control/posts"));
    ASSERT_EQ(posts.size(), 2u) << posts.dump();
    EXPECT_EQ(posts[0]["query"]["measurement_id"], "G-TEST");
    EXPECT_EQ(posts[0]["body"]["client_id"], clientId);
    EXPECT_EQ(posts[0]["body"]["events"].size(), 25u);
    EXPECT_EQ(posts[1]["body"]["events"].size(), 6u);
    EXPECT_EQ(posts[0]["body"]["events"][0], (nlohmann::json{{"name", "fight_won"}, {"params", {{"world", 0}}}}));
    EXPECT_EQ(posts[1]["body"]["events"][5]["params"]["name"].get<std::string>().size(), 100u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("secret-value"), std::string::npos) << line.text;
    std::filesystem::remove_all(dir);
}

TEST(HttpAnalytics, NamesTheEndpointWouldRefuseAreRefusedHere) {
    for (const std::string& name : std::vector<std::string>{"", "1st", "has-dash", "firebase_x", "ga_x", "google_x", std::string(41, 'a')})
        EXPECT_FALSE(HttpAnalytics::IsValidName(name)) << name;
    for (const std::string& name : std::vector<std::string>{"a", "LevelStart", "fight_won_2", std::string(40, 'a')}) EXPECT_TRUE(HttpAnalytics::IsValidName(name));
}

TEST(HttpAnalytics, TheConfigurationChoosesTheServiceAndMissingKeysAreAnError) {
    const auto dir = FreshTempDir("analytics-factory");
    EXPECT_NE(dynamic_cast<services::analytics::JsonLinesAnalytics*>(
                  services::analytics::CreateAnalyticsService(nlohmann::json::object(), dir).get()),
              nullptr);
    engine::LogCapture log;
    auto http = services::analytics::CreateAnalyticsService({{"analytics", {{"implementation", "http"}}}}, dir);
    EXPECT_NE(dynamic_cast<HttpAnalytics*>(http.get()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "analytics.http.measurementId and analytics.http.apiSecret must be set"));
    EXPECT_TRUE(http->LogEvent("kept", std::nullopt));
    http.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace testsupport
