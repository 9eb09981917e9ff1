/*
 * Checks the text formatting and the movable clock of Epoch, then a TimeSingleton that counts a
 * 7200 s period down from a start time kept in PlayerPrefs. The fixture hands Epoch a member
 * variable as its time source and moves it with each frame, so ten minutes of play pass in a quick
 * loop and give the same result on each run. The ticks the service reports land in two vectors
 * that the tests read. Tests that resume a period write its two preference keys before they make
 * the service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/Epoch.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/TimeSingleton.h"

namespace {

// Below 2147483647, so the casts to std::int32_t for the preferences lose nothing, even with a
// full period added.
constexpr std::int64_t kNow = 1'800'000'000;  // a fixed wall clock, 2027

// A runtime whose wall clock moves with the frames.
class TimeTest : public testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        // Set before the source below is installed, so the first reading is already kNow. The cast
        // in the lambda drops fractions: 0.9 s into the test the clock still says kNow.
        m_Clock = static_cast<double>(kNow);
        Epoch::SetShift(0);
        Epoch::SetUtcSource([this] { return static_cast<std::int64_t>(m_Clock); });
        engine::SceneManager::RegisterScene("Gameplay", [](const engine::Scene&) {});
        engine::SceneManager::RegisterScene("TitleScreen", [](const engine::Scene&) {});
        // The flow that tells the clock whether the match is on, as in the game.
        engine::GameObject* flow = engine::GameObject::Create("SceneSelector");
        flow->AddComponent<SceneSelector>();
        engine::DontDestroyOnLoad(flow);
    }
    void TearDown() override {
        // The source holds `this`, so it has to go before the fixture does. Source and shift are
        // static and would otherwise carry over into the next test.
        Epoch::SetUtcSource({});
        Epoch::SetShift(0);
        engine::PlayerPrefs::DeleteAll();
    }

    // Applies the load at once without running a frame, so m_Clock does not move and the service
    // gets no time in between.
    void Load(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        rt.ApplyPendingSceneLoad();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that comes out just under a whole
        // number does not lose one: 0.05 s gives 3 frames, 2.05 s gives 123.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so code run inside the frame sees the time that
            // frame stands for.
            m_Clock += 1.0 / 60;
            rt.Frame(1.0f / 60);
        }
    }
    // The listener is attached before the service has had a frame, so its first tick is recorded
    // too. The object is kept across scene loads because some tests load a scene after making it.
    TimeSingleton* MakeService() {
        engine::GameObject* go = engine::GameObject::Create("TimeSingleton");
        engine::DontDestroyOnLoad(go);
        auto* t = go->AddComponent<TimeSingleton>();
        t->OnTimeTick.Add([this](const std::string& text, bool active) {
            m_Texts.push_back(text);
            m_Active.push_back(active);
        });
        return t;
    }

    engine::Runtime rt;
    double m_Clock = 0;
    std::vector<std::string> m_Texts;
    // Entry i belongs to m_Texts[i] as long as neither vector is cleared alone.
    std::vector<bool> m_Active;
};

TEST(EpochTest, FormatsHoursMinutesSeconds) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    // The values sit on the carries between the fields: 45296 = 12 * 3600 + 34 * 60 + 56. The last
    // one shows that hours grow to three digits instead of wrapping at 100.
    for (const Case& c : {Case{0, "00:00:00"}, Case{1, "00:00:01"}, Case{59, "00:00:59"}, Case{61, "00:01:01"},
                          Case{3599, "00:59:59"}, Case{7200, "02:00:00"}, Case{45296, "12:34:56"},
                          Case{359999, "99:59:59"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(Epoch::ToTimeFormat(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(Epoch::FormatNumber(9), "09");
    EXPECT_EQ(Epoch::FormatNumber(10), "10");
}

TEST(EpochTest, ClockIsUnixSecondsAndCanBeMoved) {
    const auto system = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The two clocks are read one after the other, so a second may turn between them.
    EXPECT_NEAR(static_cast<double>(Epoch::Current()), static_cast<double>(system), 2);

    Epoch::SetUtcSource([] { return kNow; });
    EXPECT_EQ(Epoch::Current(), kNow);
    EXPECT_EQ(Epoch::SecondsElapsed(static_cast<std::int32_t>(kNow - 90)), 90);
    Epoch::SetShift(-3600);
    EXPECT_EQ(Epoch::Current(), kNow - 3600);
    // The result is now minus the given time and is not held at zero: (kNow - 3600) - kNow =
    // -3600.
    EXPECT_EQ(Epoch::SecondsElapsed(static_cast<std::int32_t>(kNow)), -3600);
    // A plain TEST has no TearDown, so the static shift and source are put back by hand.
    Epoch::SetShift(0);
    Epoch::SetUtcSource({});
}

TEST_F(TimeTest, FirstStartWritesZerosAndTheFirstTickEndsTheRoutine) {
    Load("Gameplay");
    TimeSingleton* t = MakeService();
    // Adding the component writes nothing yet; the zeros appear once frames run.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("TimeActive"));
    Run(0.1);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("TimeActive"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeActive", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeActivated", -1), 0);
    EXPECT_FALSE(t->IsTimeActive());
    EXPECT_EQ(t->m_TimeRemaining, 0);
    ASSERT_EQ(m_Texts.size(), 1u);
    EXPECT_EQ(m_Texts[0], "00:00:00");
    Run(5);
    EXPECT_EQ(t->TickCount(), 1) << "the routine ends after its first wait";
}

TEST_F(TimeTest, StartTickCountsDownEverySecondInTheMatch) {
    Load("Gameplay");
    TimeSingleton* t = MakeService();
    // Lets the idle routine make its first tick, and puts later ticks about a tenth of a second
    // past a whole one, where rounding in the summed frame times cannot change the truncated
    // clock.
    Run(0.1);
    // Drops the 00:00:00 of that first tick, so the sizes below count from StartTick.
    m_Texts.clear();
    t->StartTick();
    EXPECT_TRUE(t->IsTimeActive());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeActive"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeActivated"), kNow);
    Run(0.05);
    ASSERT_EQ(m_Texts.size(), 1u) << "a started period ticks at once";
    EXPECT_EQ(m_Texts[0], "02:00:00");
    Run(3);
    // One tick at the start and three in the next 3 s; 7200 - 3 = 7197 s is 01:59:57.
    ASSERT_EQ(m_Texts.size(), 4u);
    EXPECT_EQ(m_Texts.back(), "01:59:57");
    EXPECT_EQ(t->TimeRemainingText(), "01:59:57");
    EXPECT_FLOAT_EQ(t->Delta(), 1.0f / 60);
}

TEST_F(TimeTest, StartTickWhileRunningRestartsTheLengthWithoutASecondRoutine) {
    TimeSingleton* t = MakeService();
    Run(0.1);
    t->StartTick();
    Run(600);
    EXPECT_EQ(t->m_TimeRemaining, 7200 - 600);
    const int ticks = t->TickCount();
    t->StartTick();
    Run(10);
    // A second routine beside the first would double this count.
    EXPECT_EQ(t->TickCount() - ticks, 10) << "one tick a second, not two";
    EXPECT_EQ(t->m_TimeRemaining, 7200 - 10);
}

TEST_F(TimeTest, ThePeriodsLastSecondAndItsEnd) {
    engine::PlayerPrefs::SetInt("TimeActive", 1);
    // Started 7199 s ago, so the first tick finds 1 s left and the next finds none.
    engine::PlayerPrefs::SetInt("TimeActivated", static_cast<std::int32_t>(kNow - 7199));
    Load("Gameplay");
    TimeSingleton* t = MakeService();
    Run(0.05);
    ASSERT_EQ(m_Texts.size(), 1u);
    EXPECT_EQ(m_Texts[0], "00:00:01");
    EXPECT_TRUE(m_Active[0]);
    Run(1);
    ASSERT_EQ(m_Texts.size(), 2u);
    EXPECT_EQ(m_Texts[1], "00:00:00");
    // The closing tick is still reported, with its flag already false, so a listener learns of the
    // end from the tick itself.
    EXPECT_FALSE(m_Active[1]);
    EXPECT_FALSE(t->IsTimeActive());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeActive"), 0);
    Run(5);
    EXPECT_EQ(t->TickCount(), 2);
}

TEST_F(TimeTest, TheHudHearsTicksOnlyInTheMatch) {
    Load("TitleScreen");
    TimeSingleton* t = MakeService();
    Run(0.1);
    t->StartTick();
    Run(2);
    // The period runs and its text is kept current on the title screen; just the event is held
    // back.
    EXPECT_TRUE(m_Texts.empty());
    EXPECT_EQ(t->TimeRemainingText(), "01:59:58");
    Load("Gameplay");
    ASSERT_EQ(TimeSingleton::Instance(), t) << "the service survives the scene load";
    Run(1);
    ASSERT_EQ(m_Texts.size(), 1u);
    EXPECT_EQ(m_Texts[0], "01:59:57");
}

TEST_F(TimeTest, ThePeriodRunsOnWhileClosedAndFollowsTheClock) {
    // Resumed from the store, 100 s into the period.
    engine::PlayerPrefs::SetInt("TimeActive", 1);
    engine::PlayerPrefs::SetInt("TimeActivated", static_cast<std::int32_t>(kNow - 100));
    TimeSingleton* t = MakeService();
    Run(0.05);
    EXPECT_EQ(t->m_TimeRemaining, 7100);
    // The player sets the clock back an hour: more time left.
    Epoch::SetShift(-3600);
    Run(1);
    // The time left is worked out from the clock at each tick, not counted down: 7200 - (101 -
    // 3600) = 10699. It may exceed the full length.
    EXPECT_EQ(t->m_TimeRemaining, 7100 - 1 + 3600);
    // Forward past the end: the next tick ends the period.
    Epoch::SetShift(8000);
    Run(1);
    EXPECT_FALSE(t->IsTimeActive());
    // 8102 s have passed by now, and the overshoot of 902 s is not shown as a negative rest.
    EXPECT_EQ(t->m_TimeRemaining, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TimeActive"), 0);
}

TEST_F(TimeTest, RestartingRightAfterTheEndKeepsOneRoutine) {
    engine::PlayerPrefs::SetInt("TimeActive", 1);
    // Exactly the full length ago: zero seconds left already counts as ended.
    engine::PlayerPrefs::SetInt("TimeActivated", static_cast<std::int32_t>(kNow - 7200));
    TimeSingleton* t = MakeService();
    Run(0.05);
    ASSERT_FALSE(t->IsTimeActive());  // ended; its routine still sits in its last wait
    t->StartTick();
    const int ticks = t->TickCount();
    Run(10);
    EXPECT_EQ(t->TickCount() - ticks, 10);
    EXPECT_EQ(t->m_TimeRemaining, 7200 - 10);
}

TEST_F(TimeTest, DriverStartsThePeriodAndReadsIt) {
    MakeService();
    Run(0.1);
    const auto* start = engine::Automation::FindCommand("time_start");
    ASSERT_NE(start, nullptr);
    nlohmann::json answer = (*start)(nlohmann::json{{"cmd", "time_start"}});
    EXPECT_TRUE(answer["ok"].get<bool>());
    // The extra 0.05 s carries the run past the second tick after the start, so 7200 - 2 is
    // settled when the state is read.
    Run(2.05);
    nlohmann::json state = engine::Automation::CollectState()["timedPeriod"];
    EXPECT_TRUE(state["active"].get<bool>());
    EXPECT_EQ(state["remaining"], 7198);
    EXPECT_EQ(state["text"], "01:59:58");

    const auto* shift = engine::Automation::FindCommand("clock_shift");
    ASSERT_NE(shift, nullptr);
    // Refused shifts leave the clock where it was.
    for (const char* bad : {R"({"cmd":"clock_shift"})", R"({"cmd":"clock_shift","seconds":1.5})",
                            R"({"cmd":"clock_shift","seconds":9223372036854775807})",
                            R"({"cmd":"clock_shift","seconds":-9223372036854775808})",
                            R"({"cmd":"clock_shift","seconds":18446744073709551615})",
                            R"({"cmd":"clock_shift","seconds":31622401})"}) {
        EXPECT_FALSE((*shift)(nlohmann::json::parse(bad))["ok"].get<bool>()) << bad;
        EXPECT_EQ(Epoch::Shift(), 0) << bad;
    }
    // The largest step back is accepted, and shifts add up: one more second back is refused, the
    // same step forward brings the total to 0, and 7200 more ends the period.
    EXPECT_TRUE((*shift)(nlohmann::json{{"cmd", "clock_shift"}, {"seconds", -31622400}})["ok"].get<bool>());
    EXPECT_FALSE((*shift)(nlohmann::json{{"cmd", "clock_shift"}, {"seconds", -1}})["ok"].get<bool>())
        << "the bound is on the total shift";
    EXPECT_TRUE((*shift)(nlohmann::json{{"cmd", "clock_shift"}, {"seconds", 31622400}})["ok"].get<bool>());
    EXPECT_TRUE((*shift)(nlohmann::json{{"cmd", "clock_shift"}, {"seconds", 7200}})["ok"].get<bool>());
    Run(1);
    EXPECT_FALSE(engine::Automation::CollectState()["timedPeriod"]["active"].get<bool>());
}

}  // namespace
