/*
 * Tests the arithmetic of the advert pause kept by FakeTimeDelayAds. A pause is a start time and a
 * length in seconds, both stored in PlayerPrefs, and it is over once the time left drops below
 * zero. Each extension adds its seconds to whatever is left and restarts the count from now. The
 * tests move a simulated clock and do not wait in real time.
 */
#include <limits>

#include "engine/prefs/PlayerPrefs.h"
#include "game/store/FakeTimeDelayAds.h"
#include "tests/store/StoreFixture.h"

namespace store_test {
namespace {

class PacerTest : public StoreTest {
protected:
    // The pacer as the first run starts it.
    FakeTimeDelayAds* StartPacer() {
        // Instance creates the pacer if there is none, and the Frame lets it start and store its
        // first pause. The clock is read afterwards for comparison with the stored start time.
        FakeTimeDelayAds* p = FakeTimeDelayAds::Instance();
        Frame();
        m_Start = FakeTimeDelayAds::ClockNow();
        return p;
    }
    // As if the game closed: the pacer goes, its stored pause stays.
    void ClosePacer() {
        // The check matters because Instance would create a new pacer just to have it destroyed.
        if (FakeTimeDelayAds::IsAlive()) engine::Destroy(FakeTimeDelayAds::Instance()->gameObject());
        Frame();
    }
    std::int32_t m_Start = 0;
};

TEST_F(PacerTest, FirstRunGraceIsOverOnlyAfterMoreThan900Seconds) {
    FakeTimeDelayAds* p = StartPacer();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AdsDelay"), 900);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PurchaseTime"), m_Start);
    engine::LogCapture log;
    // At exactly 900 s the time left is 0 and the pause still holds; one second later it is -1 and
    // the pause is over.
    m_Clock = static_cast<double>(kNow) + 900;
    EXPECT_FALSE(p->IsCountOver());
    EXPECT_TRUE(log.Contains("is over?: False remaining time0"));
    m_Clock += 1;
    EXPECT_TRUE(p->IsCountOver());
    EXPECT_TRUE(log.Contains("is over?: True remaining time-1"));
}

TEST_F(PacerTest, ExtensionsCarryTheUnexpiredRestAndStartNow) {
    struct Case {
        const char* what;
        std::int64_t after;  // seconds into the 900 s grace
        void (*extend)(FakeTimeDelayAds*);
        std::int32_t expected;  // the new pause, counted from now
    };
    // 15 pesos buy 144000 s, or 9600 s a peso, so 0.99 gives 9504. In the third row the grace ran
    // out 100 s earlier, and that deficit is not subtracted from the purchase.
    const Case cases[] = {
        {"rewarded video 100 s in", 100, [](FakeTimeDelayAds* p) { p->AddRewardedInterstDelay(); }, 800 + 180},
        {"15 pesos at the start", 0, [](FakeTimeDelayAds* p) { p->AddPurchaseAddDelay(15.0f); }, 900 + 144000},
        {"15 pesos once the pause is over", 1000, [](FakeTimeDelayAds* p) { p->AddPurchaseAddDelay(15.0f); }, 144000},
        {"a fraction of a peso truncates", 2000, [](FakeTimeDelayAds* p) { p->AddPurchaseAddDelay(0.99f); }, 9504},
    };
    for (const Case& c : cases) {
        // Closing the pacer, wiping the preferences and resetting the clock makes each row a first
        // run. Otherwise the pause of the row before would be carried into the next.
        ClosePacer();
        engine::PlayerPrefs::DeleteAll();
        m_Clock = static_cast<double>(kNow);
        FakeTimeDelayAds* p = StartPacer();
        Wait(c.after);
        c.extend(p);
        EXPECT_EQ(p->m_currentDelayTime, c.expected) << c.what;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("AdsDelay"), c.expected) << c.what;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("PurchaseTime"), FakeTimeDelayAds::ClockNow()) << c.what;
        EXPECT_EQ(p->RemainingSeconds(), c.expected) << c.what;
        Wait(c.expected);
        EXPECT_FALSE(p->IsCountOver()) << c.what;
        Wait(1);
        EXPECT_TRUE(p->IsCountOver()) << c.what;
    }
}

// A second pack bought while the first one's pause runs adds to what is left.
TEST_F(PacerTest, PurchasesInARowStackOnWhatIsLeft) {
    FakeTimeDelayAds* p = StartPacer();
    // Past the 900 s grace, so the first purchase has nothing to add to.
    Wait(1000);
    p->AddPurchaseAddDelay(15.0f);  // forty hours
    Wait(3600);
    p->AddPurchaseAddDelay(15.0f);
    // 144000 - 3600 leaves 140400, and the second pack makes it 284400.
    EXPECT_EQ(p->RemainingSeconds(), 2 * 40 * 3600 - 3600);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AdsDelay"), 2 * 40 * 3600 - 3600);
}

TEST_F(PacerTest, MovingTheClockBackLengthensThePauseForwardShortensIt) {
    FakeTimeDelayAds* p = StartPacer();
    Wait(100);
    EXPECT_EQ(p->RemainingSeconds(), 800);
    // Turning the clock back 1000 s makes 800 left into 1800. The shift is absolute and not added
    // to the last one, so +801 gives 800 - 801 = -1: over, but reported as 0.
    Epoch::SetShift(-1000);
    EXPECT_EQ(p->RemainingSeconds(), 1800);
    EXPECT_FALSE(p->IsCountOver());
    Epoch::SetShift(+801);
    EXPECT_EQ(p->RemainingSeconds(), 0);
    EXPECT_TRUE(p->IsCountOver());
}

TEST_F(PacerTest, ThePauseSurvivesARestart) {
    FakeTimeDelayAds* p = StartPacer();
    Wait(100);
    p->AddRewardedInterstDelay();
    ClosePacer();
    Wait(3000);  // closed for a while: the wall clock ran on
    FakeTimeDelayAds* again = FakeTimeDelayAds::Instance();
    ASSERT_TRUE(again);
    Frame();
    // 800 left plus 180 makes 980. The stored length comes back unchanged, and the 3000 s spent
    // closed exceed it, so the pause is already over.
    EXPECT_EQ(again->m_currentDelayTime, 980);
    EXPECT_TRUE(again->IsCountOver());
}

TEST_F(PacerTest, TiersAndOversizedPurchases) {
    FakeTimeDelayAds* p = StartPacer();
    p->m_delaysInSeconds = {60, 120, 300};
    // Lets the grace run out, so that the 120 below is the second table entry alone with no rest
    // added.
    Wait(1000);
    p->AddPurchaseAddDelay(FakeTimeDelayAds::PurchaseTier::Tier1);
    EXPECT_EQ(p->m_currentDelayTime, 120);
    p->AddPurchaseAddDelay(FakeTimeDelayAds::PurchaseTier::MAX);  // not a tier: ignored
    EXPECT_EQ(p->m_currentDelayTime, 120);
    // A pause never shrinks: a huge amount saturates instead of wrapping negative.
    p->AddPurchaseAddDelay(1e9f);
    EXPECT_EQ(p->m_currentDelayTime, std::numeric_limits<std::int32_t>::max());
    p->AddRewardedInterstDelay();
    EXPECT_EQ(p->m_currentDelayTime, std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(p->IsCountOver());
}

}  // namespace
}  // namespace store_test
