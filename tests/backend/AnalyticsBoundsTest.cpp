// The analytics files stay bounded while nothing takes their events, and one
// damaged stored event costs only itself.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/SqlDatabase.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/HttpAnalytics.h"
#include "tests/backend/AnalyticsTestSettings.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using services::analytics::HttpAnalytics;
using services::analytics::JsonLinesAnalytics;

// Fills two event stores past small limits and then reads their files directly, rather than
// trusting the counters alone. The events carry rising numbers in their names, so the names that
// remain tell which ones were dropped and whether any is missing in between. The first test covers
// the log of JSON lines, the other two the SQL outbox, where a client is closed before the next
// one opens the same directory. The last test also damages stored rows between two clients and
// compares what a local server received.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string Name(int i) { return "event_" + std::to_string(i); }

TEST(AnalyticsBounds, TheEventLogKeepsItsNewestEventsWithinItsBoundAndCountsTheRest) {
    const auto dir = FreshTempDir("analytics-log-bound");
    const fs::path file = dir / services::analytics::kEventLogFile;
    // A line a crash cut short is closed off, not glued to the next event.
    std::ofstream(file) << R"({"time":1,"event":"cut)";
    constexpr std::uintmax_t kBound = 4000;
    engine::LogCapture log;
    std::uint64_t dropped = 0;
    for (int run = 0; run < 2; ++run) {  // the bound holds across a restart too
        // A new object opens the same file in each run. Its drop count covers that run alone,
        // which is why the counts are added up below.
        JsonLinesAnalytics analytics(file, kBound);
        for (int i = run * 250; i < (run + 1) * 250; ++i) {
            ASSERT_TRUE(analytics.LogEvent(Name(i), std::nullopt));
            if (i % 7 == 0) analytics.Flush();  // batches of several sizes
        }
        // The last flush in the loop comes at event 245 in the first run and 497 in the second, so
        // the few events after it still need this one before the file is measured.
        analytics.Flush();
        EXPECT_LE(fs::file_size(file), kBound);
        dropped += analytics.Dropped();
    }
    const auto lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    // With exceptions turned off, a broken line parses to a discarded value, which is not an
    // object and so fails here with its text shown.
    for (const auto& line : lines) EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    EXPECT_EQ(nlohmann::json::parse(lines.back())["event"], Name(499));
    // Newest first, none missing in between: the kept lines are the last ones written.
    const int first = 500 - static_cast<int>(lines.size());
    // If 40 lines remain, first is 460 and the oldest line must be event_460.
    EXPECT_EQ(nlohmann::json::parse(lines.front())["event"], Name(first));
    // In that example 460 events and the cut line make 461.
    EXPECT_EQ(dropped, static_cast<std::uint64_t>(first) + 1) << "every event dropped is counted, the cut line too";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "oldest event(s)"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps the permission bits: only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::remove_all(dir);
}

TEST(AnalyticsBounds, TheOutboxKeepsItsNewestEventsWithinItsBoundAcrossRuns) {
    const auto dir = FreshTempDir("analytics-outbox-bound");
    services::analytics::HttpAnalyticsSettings s;
    s.dataDir = dir;  // no measurement id: nothing takes the events
    s.maxStoredBytes = 3000;
    engine::LogCapture log;
    std::size_t kept = 0;
    {
        // The inner scope closes this client before another opens the same outbox.
        HttpAnalytics analytics(s);
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(analytics.LogEvent(Name(i), std::nullopt));
        kept = analytics.Queued();
        EXPECT_LT(kept, 300u);
        EXPECT_EQ(analytics.Dropped(), 300u - kept);
    }
    HttpAnalytics again(s);
    // Unlike the log's count, this one survives a restart: the new client has dropped nothing
    // itself and still reports the earlier total.
    EXPECT_EQ(again.Dropped(), 300u - kept) << "the count is kept with the outbox";
    engine::SqlDatabase db;
    std::string error;
    ASSERT_TRUE(db.Open(dir / HttpAnalytics::kFileName, error)) << error;
    std::vector<engine::SqlDatabase::Row> rows;
    ASSERT_TRUE(db.Execute("SELECT event FROM events ORDER BY id", {}, &rows));
    ASSERT_EQ(rows.size(), kept);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string text = engine::SqlDatabase::Text(rows[i][0]);
        bytes += text.size();
        // If 50 rows were kept, row 0 must be event_250 and row 49 event_299.
        EXPECT_EQ(nlohmann::json::parse(text)["name"], Name(static_cast<int>(300 - kept + i)));
    }
    // The bound is checked against the summed event text, not the size of the database file.
    EXPECT_LE(bytes, s.maxStoredBytes);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the outbox reached its bound"));
    fs::remove_all(dir);
}

TEST(AnalyticsBounds, AStoredEventThatNoLongerParsesIsSkippedAndTheRestAreSent) {
    const auto dir = FreshTempDir("analytics-bad-row");
    // The port is picked before any server exists, so both clients can be given the address where
    // the server starts later.
    const int port = PeerProcess::FreePort();
    services::analytics::HttpAnalyticsSettings s = backend_test::AnalyticsSettings(dir, port);
    {
        HttpAnalytics offline(s);  // nothing listens yet
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(offline.LogEvent(Name(i), std::nullopt));
    }
    {
        engine::SqlDatabase db;
        std::string error;
        ASSERT_TRUE(db.Open(dir / HttpAnalytics::kFileName, error)) << error;
        // OFFSET counts from zero in id order, so this hits event_3 without assuming what the ids
        // are. The text stops after a comma and cannot parse.
        ASSERT_TRUE(db.Execute("UPDATE events SET event = '{\"name\":\"event_3\",' WHERE id = (SELECT id FROM events ORDER BY id LIMIT 1 OFFSET 3)"));
        ASSERT_TRUE(db.Execute("UPDATE events SET event = 'not json' WHERE id = (SELECT id FROM events ORDER BY id LIMIT 1 OFFSET 27)"));
    }
    EtagServer server;
    ASSERT_TRUE(server.Start(port));
    engine::LogCapture log;
    HttpAnalytics online(s);
    // This must succeed although two rows can never be sent: a skipped row may not keep the queue
    // waiting.
    ASSERT_TRUE(online.WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(online.Skipped(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no longer read as JSON"));
    const auto posts = RawRequest("GET", server.Url("__control/posts"));
    // Names are gathered across all posts, so the way events were split into batches does not
    // matter, but their order does.
    std::vector<std::string> sent;
    for (const auto& post : posts) {
        ASSERT_TRUE(post["body"].is_object()) << "every body is JSON: " << post.dump();
        for (const auto& e : post["body"]["events"]) sent.push_back(e["name"].get<std::string>());
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i)
        if (i != 3 && i != 27) expected.push_back(Name(i));
    // Equal lists mean 28 names in their first order, with none lost or sent twice.
    EXPECT_EQ(sent, expected);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace testsupport
