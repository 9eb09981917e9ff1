// Analytics events, first-time permissions and the JSON-lines event log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/AnalyticsSystem.h"
#include "services/analytics/AnalyticsService.h"

namespace {

using Zanel::Analytics::AnalyticsSystem;
using Zanel::Enums::eAnalyticsEvent;
using Zanel::Enums::eAnalyticsParameter;

// The system under test writes to a recording service held in memory, where tests can read the
// events back. Preferences are cleared before and after, because a burnt permission stored there
// would make the next test's first attempt fail.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        a = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsSystem>();
        a->SetService(sink);
    }
    void TearDown() override { engine::PlayerPrefs::DeleteAll(); }
    engine::Runtime rt;
    // Shared with the system through SetService; the test keeps its own handle so that it can
    // inspect the events.
    std::shared_ptr<services::analytics::RecordingAnalytics> sink = std::make_shared<services::analytics::RecordingAnalytics>();
    // Not owned here: the component lives in rt and must not be used once that has gone.
    AnalyticsSystem* a = nullptr;
};

TEST_F(AnalyticsTest, FirstTimePermissionsBurnOnce) {
    struct Case {
        eAnalyticsEvent e;
        std::vector<int> params;
        // The preference key a burn writes: the event name followed by its numbers, so {1, 2}
        // gives _W1_R2, {3} gives _W3 and no numbers give the bare name.
        const char* key;
    } cases[] = {
        {eAnalyticsEvent::FT_Completed_Round, {1, 2}, "FT_Completed_Round_W1_R2"},
        {eAnalyticsEvent::FT_Completed_World, {3}, "FT_Completed_World_W3"},
        {eAnalyticsEvent::FT_Match3, {}, "FT_Match3"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(a->TryBurnFirstTimeEventPermission(c.e, c.params)) << c.key;
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), 1);
        // The 1 stored by the first call is what makes this one refuse.
        EXPECT_FALSE(a->TryBurnFirstTimeEventPermission(c.e, c.params)) << c.key;
    }
    // Snapshot of the stored keys, to show that the two refusals below write nothing. Select_World
    // is not a first-time event, and FT_Completed_Round needs both a world and a round.
    const auto keys = engine::PlayerPrefs::Keys();
    EXPECT_FALSE(a->TryBurnFirstTimeEventPermission(eAnalyticsEvent::Select_World, {0}));
    EXPECT_FALSE(a->TryBurnFirstTimeEventPermission(eAnalyticsEvent::FT_Completed_Round, {1}));  // no round given
    EXPECT_EQ(engine::PlayerPrefs::Keys(), keys);
}

TEST_F(AnalyticsTest, EventsCarryNamesParametersAndTheDebugSuffix) {
    engine::LogCapture cap;
    a->LogEvent(eAnalyticsEvent::FT_Match3);
    a->LogEvent(eAnalyticsEvent::Select_World, eAnalyticsParameter::WorldID, 2);
    // The flag takes effect from the next event on, so only the third name gets the suffix.
    a->DEBUG_ANALYTICS = true;
    a->LogEvent(eAnalyticsEvent::Purchase_InApp, eAnalyticsParameter::ProductID, "Pack_1");
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[0].name, "FT_Match3");
    // An event logged without a parameter carries an empty optional, not a blank name and value.
    EXPECT_FALSE(sink->events[0].parameter.has_value());
    EXPECT_EQ(sink->events[1].parameter->name, "WorldID");
    // The int argument is stored as a 64-bit integer; std::get throws if the variant holds another
    // type.
    EXPECT_EQ(std::get<std::int64_t>(sink->events[1].parameter->value), 2);
    EXPECT_EQ(sink->events[2].name, "Purchase_InAppDEBUG");
    EXPECT_EQ(std::get<std::string>(sink->events[2].parameter->value), "Pack_1");
    EXPECT_TRUE(cap.Contains("SEND ANALYTIC: FT_Match3"));
    EXPECT_TRUE(cap.Contains("SEND ANALYTIC: Select_World  /// PARAM: WorldID  -> 2"));
}

TEST(AnalyticsLog, AppendsOneJsonObjectPerLine) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Clearing it first removes what an earlier run with the same id may have left, which would
    // add to the line count.
    const auto dir = std::filesystem::temp_directory_path() / ("lucha-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner scope ends the runtime, and the analytics system with it, before the file is
        // opened for reading.
        engine::Runtime rt;
        auto* a = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsSystem>();
        a->UseEventLogIn(dir.string());
        a->LogEvent(eAnalyticsEvent::Completed_Round, eAnalyticsParameter::RoundID, 4);
        a->LogEvent(eAnalyticsEvent::Select_Kesto);
    }
    std::ifstream in(dir / services::analytics::kEventLogFile);
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Completed_Round");
    EXPECT_EQ(lines[0]["params"]["RoundID"], 4);
    // Only the type is checked, as the value depends on the clock.
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    EXPECT_EQ(lines[1]["event"], "Select_Kesto");
    // Without a parameter the params key is left out altogether instead of holding an empty
    // object.
    EXPECT_FALSE(lines[1].contains("params"));
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsLog, UnwritableLogDropsEventsWithOneWarning) {
    engine::Runtime rt;
    engine::LogCapture cap;
    auto* a = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsSystem>();
    // On Linux, /proc accepts no new folders, so a log cannot be created there.
    a->UseEventLogIn("/proc/no-such-folder");
    a->LogEvent(eAnalyticsEvent::FT_Match3);
    a->LogEvent(eAnalyticsEvent::FT_Match3);
    // Two events were dropped, yet the failure is reported once and not for each event.
    EXPECT_EQ(cap.Count("event log cannot be written"), 1);
}

}  // namespace
