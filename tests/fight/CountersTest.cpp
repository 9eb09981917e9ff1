// Colours per round, the challenge, live counting and the anger meter.
#include "tests/fight/FightFixture.h"

#include <set>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace fighttest {
namespace {

TEST_F(FightFixture, CountersHoldEveryColourOnceWithThePlayersFirst) {
    Build(0);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto& ids = combos->m_ComboIDs;
        ASSERT_EQ(ids.size(), 5u);
        // Slots 0 to 3 hold the four colours without repeats. Slot 4 repeats the enemy's colour
        // from slot 3 and is shown in its place, so a set of all five would also have size 4.
        EXPECT_EQ(std::set<int>(ids.begin(), ids.begin() + 4).size(), 4u);
        EXPECT_EQ(ids[0], combos->GlobalPlayerID);
        EXPECT_EQ(ids[3], fight->m_EnemyNumberCombo);  // the hidden counter
        EXPECT_EQ(ids[4], fight->m_EnemyNumberCombo);
        EXPECT_NE(combos->GlobalPlayerID, fight->m_EnemyNumberCombo);
        EXPECT_FALSE(combos->m_ComboBG[3]->gameObject()->activeSelf());
        EXPECT_TRUE(combos->m_ComboBG[4]->gameObject()->activeSelf());
        // Skipped after the tenth pass: ten rounds need nine steps.
        if (round < 9) fight->NextRound();
    }
}

TEST_F(FightFixture, ChallengesNeverRepeatACounterNorUseTheEnemysIndex) {
    Build(1);
    int previous = combos->PlayComboNumber;
    for (int i = 0; i < 40; ++i) {
        // Draws a new challenge: slot k gets a target from 10 to 29, while the other slots up to 3
        // are set to 0 and hidden. The draw is repeated 40 times because a wrong pick may not show
        // in a single one.
        combos->MasterComboNumbers();
        const int k = combos->PlayComboNumber;
        EXPECT_NE(k, previous);
        EXPECT_NE(k, combos->m_RandomEnemyIndex);
        EXPECT_GE(combos->m_MasterComboNumbers[static_cast<size_t>(k)], 10);
        EXPECT_LE(combos->m_MasterComboNumbers[static_cast<size_t>(k)], 29);
        int visible = 0;
        for (int c = 0; c < 4; ++c) {
            if (combos->m_ComboBG[static_cast<size_t>(c)]->gameObject()->activeSelf()) ++visible;
            if (c != k) {
                EXPECT_EQ(combos->m_MasterComboNumbers[static_cast<size_t>(c)], 0);
            }
        }
        EXPECT_EQ(visible, 1);
        previous = k;
    }
}

TEST_F(FightFixture, CountersCountDownLiveAndIdleAfterTheChain) {
    Build(0);
    const int k = combos->PlayComboNumber;
    const int colour = ChallengeColour();
    const int target = combos->m_MasterComboNumbers[static_cast<size_t>(k)];
    for (int i = 0; i < 3; ++i) combos->UpdateCounter(1, colour, true);
    combos->UpdateCounter(-1, colour, true);  // a link taken back
    // Three links less the one taken back make two, so a target of 12 would now read 10.
    EXPECT_EQ(combos->m_ComboNumbers[static_cast<size_t>(k)], target - 2);
    Frames(1);
    // The number changes at once, but its text follows only when a frame runs.
    EXPECT_EQ(combos->m_ComboCounter[static_cast<size_t>(k)]->text, std::to_string(target - 2));
    // The counter shows its lit icon while counting. DisableCounters below puts the idle icon back
    // and greys it out.
    EXPECT_EQ(combos->m_ComboBG[static_cast<size_t>(k)]->sprite, combos->HITBIG[static_cast<size_t>(k)]);
    combos->DisableCounters();
    EXPECT_EQ(combos->m_ComboBG[static_cast<size_t>(k)]->sprite, combos->HIT[static_cast<size_t>(k)]);
    EXPECT_EQ(combos->m_ComboBG[static_cast<size_t>(k)]->color, combos->m_GreyedOut);
    // A chain longer than the target clamps at 0 on the next frame.
    combos->m_MasterComboNumbers[static_cast<size_t>(k)] = -4;
    Frames(1);
    // The clamp covers both the target and the running count, though only the target was set to
    // -4.
    EXPECT_EQ(combos->m_MasterComboNumbers[static_cast<size_t>(k)], 0);
    EXPECT_EQ(combos->m_ComboNumbers[static_cast<size_t>(k)], 0);
}

TEST_F(FightFixture, EnemysCounterCountsOnlyInTheLastRound) {
    Build(0);
    const int enemy = fight->m_EnemyNumberCombo;
    combos->m_ComboNumbers[4] = 5;
    combos->UpdateCounter(1, enemy, true);
    // Before the last round, a link of the enemy's colour leaves its count alone.
    EXPECT_EQ(combos->m_ComboNumbers[4], 5);
    combos->CountersSetup(false);
    // Set again because the setup may have rewritten the count. For the same reason the enemy's
    // colour is read afresh below instead of using the saved copy.
    combos->m_ComboNumbers[4] = 5;
    combos->UpdateCounter(1, fight->m_EnemyNumberCombo, true);
    EXPECT_EQ(combos->m_ComboNumbers[4], 4);
}

TEST_F(FightFixture, CounterIconsOfEveryWorld) {
    // Both tables are indexed by world, and the colour id is appended: colour 2 in world 1 gives
    // hit_campaign2_2 and hitBig_campaign2_2. The lit icons of world 0 have no campaign part, as
    // in hitBig2.
    const char* idle[] = {"hit_campaign1_", "hit_campaign2_", "hit_campaign3_", "hit_campaign4_", "hit_campaign5_"};
    const char* lit[] = {"hitBig", "hitBig_campaign2_", "hitBig_campaign3_", "hitBig_campaign4_", "hitBig_campaign5_"};
    for (int w = 0; w < 5; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        Build(w);
        const int c0 = combos->m_ComboIDs[0];
        const int e = combos->m_ComboIDs[4];
        EXPECT_EQ(combos->HIT[0]->name, idle[w] + std::to_string(c0));
        EXPECT_EQ(combos->HITBIG[0]->name, lit[w] + std::to_string(c0));
        // The enemy's visible counter starts with the lit icon in its _old variant.
        EXPECT_EQ(combos->m_ComboBG[4]->sprite->name, lit[w] + std::to_string(e) + "_old");
        // ADD_FAILURE records the problem and carries on, so a single run lists every missing
        // sprite.
        for (const std::string& name : gr->missingSpriteRequests()) ADD_FAILURE() << "missing sprite " << name;
        // Each world needs a fresh fixture, so the cycle is run by hand. The SetUp after the last
        // world leaves a live fixture for GoogleTest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(FightFixture, CountdownLightsTheMeterAndTheLastStepExplodes) {
    Build(2);
    // The countdown runs downwards while the meter fills: step cd animates segment cd and leaves 4
    // - cd lit, so 3 gives one segment and 0 gives all four.
    for (int cd = 3; cd >= 0; --cd) {
        combos->SetAngerIncrement(cd);
        // Gives the segment's animation time to play before it is checked.
        Seconds(0.5f);
        EXPECT_TRUE(combos->m_AngerAnimations[static_cast<size_t>(cd)]->HasBeenAnimated());
        EXPECT_EQ(combos->AngerSegmentsLit(), 4 - cd);
    }
    // One copy after four steps shows that the steps do not each set off an explosion.
    EXPECT_EQ(CopiesAt(fx->particle_index[1], "BloodExplosionSpikyAnimated"), 1);
    combos->ResetAngerIncrement();
    EXPECT_EQ(combos->AngerSegmentsLit(), 0);
    EXPECT_EQ(fight->m_CurrentCountdown, 4);
}

TEST_F(FightFixture, ChainOfTheEnemysColourFillsTheMeter) {
    Build(2);
    fight->m_CurrentCountdown = 2;
    // The result is false even though this call starts the fill, so only IsFillingAllAnger tells
    // whether one began. The countdown returns to 4 at once, while the meter animates over the
    // following frames.
    EXPECT_FALSE(fight->CanFillAllAnger(fight->m_EnemyNumberCombo, 3));
    EXPECT_EQ(fight->m_CurrentCountdown, 4);
    EXPECT_TRUE(combos->IsFillingAllAnger());
    int most = 0;
    // The limit of 180 frames makes a fill that does not end fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 3 * 60 && combos->IsFillingAllAnger(); ++i) {
        Frames(1);
        most = std::max(most, combos->AngerSegmentsLit());
    }
    EXPECT_FALSE(combos->IsFillingAllAnger());
    // The last segment fills in the frame the meter boils over and empties.
    EXPECT_EQ(most, 3);
    EXPECT_EQ(combos->AngerSegmentsLit(), 0);
    EXPECT_EQ(CopiesAt(fx->particle_index[1], "BloodExplosionSpikyAnimated"), 1);
    // Shorter chains and other colours do not.
    EXPECT_FALSE(fight->CanFillAllAnger(fight->m_EnemyNumberCombo, 2));
    // The remainder keeps the other colour within 0 to 3: for an enemy colour of 3 it gives 0.
    EXPECT_FALSE(fight->CanFillAllAnger((fight->m_EnemyNumberCombo + 1) % 4, 5));
    EXPECT_FALSE(combos->IsFillingAllAnger());
}

TEST_F(FightFixture, FillAllAngerAnimatesOnlyTheSegmentsLeft) {
    Build(2);
    // Runs a fill to its end and returns its length in seconds at 60 frames a second. It gives up
    // after 600 frames, or 10 seconds.
    auto fillTime = [&] {
        combos->TryFillAllAnger();
        int frames = 0;
        while (combos->IsFillingAllAnger() && frames < 600) {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) / 60;
    };
    const float full = fillTime();
    // The finished fill has emptied the meter, so these two steps light two of the four segments
    // again and leave two to animate.
    combos->SetAngerIncrement(3);
    combos->SetAngerIncrement(2);
    Seconds(0.5f);
    ASSERT_EQ(combos->AngerSegmentsLit(), 2);
    const float half = fillTime();
    // Four segments in 1.6 seconds is about 0.4 each, so two take 0.8. The tolerance of 0.15 is
    // less than half a segment's time, so animating one too many or too few would fail.
    EXPECT_NEAR(full, 1.6f, 0.15f);
    EXPECT_NEAR(half, 0.8f, 0.15f);
}

}  // namespace
}  // namespace fighttest
