/*
 * Checks that the save helper turns an enum key, plus an optional index, into a raw preference key
 * and that the stored value comes back. The fixture opens a preferences file before each test. The
 * tests then write through SaveHelper and read back either through it or through PlayerPrefs under
 * the raw key. Both sides share one static store, so a test that lists the stored keys needs it
 * empty beforehand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SaveHelper.h"
#include "tests/prefs/PrefsFixture.h"

using engine::PlayerPrefs;
using Keys = SaveHelper::SaveKeys;

namespace {

class SaveHelperTest : public prefs_test::PrefsTest {
protected:
    // The base SetUp has to run before m_File is used. A failed ASSERT in SetUp makes gtest skip
    // the test body, so no test runs against an unopened store.
    void SetUp() override {
        PrefsTest::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(m_File));
    }
};

}  // namespace

// The raw key each operation lands on is what stored files hold.
TEST_F(SaveHelperTest, OperationsLandOnTheStoredKeyForms) {
    // Holding write and read as std::function lets plain, indexed, round, score and adding calls
    // share one table despite their different signatures.
    struct Case {
        const char* storedKey;
        std::function<void()> write;
        std::function<std::int32_t()> read;
    };
    // Indices are appended without padding or separator: stock index 2 gives Stock_Consumable2,
    // and world 3 with round index 1 gives Round_Progress_Campaign_31. Scores do put an underscore
    // between their two numbers. The values 11 to 19 differ, so a mixed-up entry is easy to spot.
    const Case cases[] = {
        {"Stock_Consumable2", [] { SaveHelper::SetInt(Keys::CONSUMABLE_STOCK, 2, 11); },
         [] { return SaveHelper::GetInt(Keys::CONSUMABLE_STOCK, 2); }},
        {"Campaign_Progress1", [] { SaveHelper::SetInt(Keys::CAMPAIGN_PROGRESS, 1, 12); },
         [] { return SaveHelper::GetInt(Keys::CAMPAIGN_PROGRESS, 1); }},
        {"Round_Progress_Campaign_31", [] { SaveHelper::SetRoundProgress(3, 1, 13); },
         [] { return SaveHelper::GetRoundProgress(3, 1); }},
        {"Round_Progress_Campaign_40", [] { SaveHelper::SetInt(Keys::ROUND_PROGRESS_CAMPAIGN_4, 0, 14); },
         [] { return SaveHelper::GetInt(Keys::ROUND_PROGRESS_CAMPAIGN_4, 0); }},
        {"Puntuacion_0_4", [] { SaveHelper::SetScore(0, 4, 15); }, [] { return SaveHelper::GetScore(0, 4); }},
        {"Puntuacion_1_3", [] { SaveHelper::SetScore(1, 3, 16); }, [] { return SaveHelper::GetScore(1, 3); }},
        {"Highscore_Overall", [] { SaveHelper::SetInt(Keys::OVERALL_HIGHSCORE, 17); },
         [] { return SaveHelper::GetInt(Keys::OVERALL_HIGHSCORE); }},
        {"StorePoints", [] { SaveHelper::AddToInt(Keys::STORE_POINTS, 18); },
         [] { return SaveHelper::GetInt(Keys::STORE_POINTS); }},
        {"Highscore_Color1", [] { SaveHelper::AddToInt(Keys::COLOR_HIGHSCORE, 1, 19); },
         [] { return SaveHelper::GetInt(Keys::COLOR_HIGHSCORE, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedKey);
        EXPECT_EQ(c.read(), 0) << "missing reads 0";
        PlayerPrefs::DeleteAll();
        c.write();
        // Comparing the whole key list catches a write under a wrong name as well as a write that
        // leaves a second entry behind.
        EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{c.storedKey});
        EXPECT_EQ(c.read(), PlayerPrefs::GetInt(c.storedKey));
        // Without this, a write that stored 0 would satisfy the comparison above, since 0 is also
        // what a missing entry reads as.
        EXPECT_NE(c.read(), 0);
        PlayerPrefs::DeleteAll();
    }
    SaveHelper::SetString(Keys::PLAYER_NAME, "La Sombra");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "La Sombra");
    EXPECT_EQ(SaveHelper::GetString(Keys::PLAYER_NAME), "La Sombra");
}

TEST_F(SaveHelperTest, AddToIntStartsFromZeroAndWrapsLikeInt32) {
    // A missing entry counts as 0, so the first call stores 0 + 5 = 5 and the second 5 - 7 = -2.
    SaveHelper::AddToInt(Keys::CONSUMABLE_STOCK, 3, 5);
    EXPECT_EQ(SaveHelper::GetInt(Keys::CONSUMABLE_STOCK, 3), 5);
    // The key built for an indexed call stays readable in this static member afterwards.
    EXPECT_EQ(SaveHelper::m_HelperString, "Stock_Consumable3");
    SaveHelper::AddToInt(Keys::CONSUMABLE_STOCK, 3, -7);
    EXPECT_EQ(SaveHelper::GetInt(Keys::CONSUMABLE_STOCK, 3), -2) << "no clamping";

    SaveHelper::SetInt(Keys::STORE_POINTS, INT32_MAX);
    // 2147483647 + 1 must come out as -2147483648, so the addition has to wrap rather than
    // saturate.
    SaveHelper::AddToInt(Keys::STORE_POINTS, 1);
    EXPECT_EQ(SaveHelper::GetInt(Keys::STORE_POINTS), INT32_MIN);
}

TEST_F(SaveHelperTest, TryInitializeWritesOnlyWhereNothingIsStored) {
    // The title screen's defaults: stock -1 where missing, then the store turns it into 0.
    EXPECT_EQ(SaveHelper::GetInt(Keys::CONSUMABLE_STOCK, 3), 0);
    SaveHelper::TryInitializeInt(Keys::CONSUMABLE_STOCK, 3, -1);
    EXPECT_EQ(SaveHelper::GetInt(Keys::CONSUMABLE_STOCK, 3), -1);
    SaveHelper::SetInt(Keys::CONSUMABLE_STOCK, 3, 0);
    // GetInt gives 0 both for a missing entry and for a stored 0, so the initialiser has to test
    // for presence and not for the value. Otherwise this call would put -1 back.
    SaveHelper::TryInitializeInt(Keys::CONSUMABLE_STOCK, 3, -1);
    EXPECT_EQ(SaveHelper::GetInt(Keys::CONSUMABLE_STOCK, 3), 0) << "0 is a value, not a missing entry";

    SaveHelper::SetInt(Keys::OVERALL_HIGHSCORE, 7);
    SaveHelper::TryInitializeInt(Keys::OVERALL_HIGHSCORE, 1);
    EXPECT_EQ(SaveHelper::GetInt(Keys::OVERALL_HIGHSCORE), 7);

    // The entry is a string although the key is used for integers. Initialising must leave it
    // alone, so the presence check may not depend on the stored type.
    PlayerPrefs::SetString("Campaign_Progress0", "odd");
    SaveHelper::TryInitializeInt(Keys::CAMPAIGN_PROGRESS, 0, 0);
    EXPECT_EQ(PlayerPrefs::GetString("Campaign_Progress0"), "odd") << "any existing entry counts";
}

TEST_F(SaveHelperTest, ScoresAreOverwrittenNotMaximised) {
    SaveHelper::SetScore(0, 4, 900);
    // The later 300 replaces the higher 900. A caller that wants to keep a best score has to
    // compare before storing.
    SaveHelper::SetScore(0, 4, 300);
    EXPECT_EQ(SaveHelper::GetScore(0, 4), 300);
    EXPECT_EQ(SaveHelper::GetScore(1, 4), 0);
}

TEST_F(SaveHelperTest, WorldsOutsideTheCampaignStoreAndReadNothing) {
    // -1 and 5 sit just outside the accepted range 0 to 4, and 31 lies well beyond it.
    for (int world : {-1, 5, 31}) {
        SCOPED_TRACE(world);
        EXPECT_FALSE(SaveHelper::RoundProgressKey(world).has_value());
        // The write is dropped without an error, so the read that follows returns the default 0,
        // not 4.
        SaveHelper::SetRoundProgress(world, 1, 4);
        EXPECT_EQ(SaveHelper::GetRoundProgress(world, 1), 0);
    }
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_EQ(SaveHelper::RoundProgressKey(0), Keys::ROUND_PROGRESS_CAMPAIGN_0);
    EXPECT_EQ(SaveHelper::RoundProgressKey(4), Keys::ROUND_PROGRESS_CAMPAIGN_4);
}

TEST_F(SaveHelperTest, AValueOutsideTheEnumTouchesNothing) {
    const auto bogus = static_cast<Keys>(17);
    EXPECT_EQ(SaveHelper::GetStringKey(bogus), "");
    // Each kind of write is tried, with and without an index, because an index must not turn an
    // unknown key into an entry of its own.
    SaveHelper::SetInt(bogus, 1);
    SaveHelper::SetInt(bogus, 2, 1);
    SaveHelper::AddToInt(bogus, 1);
    SaveHelper::TryInitializeInt(bogus, 3, 1);
    SaveHelper::SetString(bogus, "x");
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_EQ(SaveHelper::GetInt(bogus, 2), 0);
}
