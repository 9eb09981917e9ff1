// Health per world and round, the step to the next round, the enemy's
// countdown and the end of a fight.
#include "tests/fight/FightFixture.h"

#include "engine/core/Log.h"

#include "game/foundation/SaveHelper.h"

namespace fighttest {
namespace {

using Keys = SaveHelper::SaveKeys;

// The fixture passes 4 to Initialize, and the untouched countdown shows that same 4. m_Rounds
// counts from 0 while GetRounds returns text counted from 1, so round 0 reads "1".
TEST_F(FightFixture, WorldZeroRoundZeroStartsAtDefaults) {
    Build(0);
    EXPECT_EQ(fight->m_Rounds, 0);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealth, 101);
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealth, 110);
    EXPECT_FLOAT_EQ(fight->m_EnemyStrengthMultiplier, 3);
    EXPECT_FLOAT_EQ(fight->m_EnemyHealthMultiplier, 1);
    EXPECT_EQ(fight->m_CurrentCountdown, 4);
    EXPECT_EQ(fight->m_CurrentPlayerHealth_txt->text, "101");
    EXPECT_EQ(fight->m_CurrentEnemyHealth_txt->text, "110");
    EXPECT_EQ(fight->GetRounds(), "1");
}

// Nine steps lead from round 0 to round 9, the last one. Both multipliers end up raised by the
// same factor: health from 1 to 2.08, strength from 3 to 3 * 2.08 = 6.24.
TEST_F(FightFixture, RoundsReachedThroughNextRoundGrow) {
    Build(4);
    for (int i = 0; i < 9; ++i) fight->NextRound();
    EXPECT_EQ(fight->m_Rounds, 9);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealth, 185);
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealth, 275);
    EXPECT_NEAR(fight->m_EnemyHealthMultiplier, 2.08f, 1e-5f);
    EXPECT_NEAR(fight->m_EnemyStrengthMultiplier, 6.24f, 1e-5f);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 0);
}

// Progress must be stored before Build, because the fight picks its round while it is being set
// up. The multipliers keep their starting values of 1 and 3, as no NextRound ran to raise them;
// the same round reached by playing on would be harder.
TEST_F(FightFixture, ResumedRoundStartsWithoutGrowth) {
    SaveHelper::SetRoundProgress(1, 0, 3);
    Build(1);
    EXPECT_EQ(fight->m_Rounds, 3);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealth, 114);
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealth, 150);
    EXPECT_FLOAT_EQ(fight->m_EnemyHealthMultiplier, 1);
    EXPECT_FLOAT_EQ(fight->m_EnemyStrengthMultiplier, 3);
}

// Winning round 9 stores 10, which is no playable round, so a stored 10 stands for a finished
// world and the fight begins at round 0.
TEST_F(FightFixture, FinishedWorldProgressStartsAgain) {
    SaveHelper::SetRoundProgress(2, 0, 10);
    Build(2);
    EXPECT_EQ(fight->m_Rounds, 0);
}

// Both sides of the change are checked: round 8 still has m_IsMain off and m_UsingAll on, and the
// step into round 9 flips both.
TEST_F(FightFixture, LastRoundIsTheChampionFight) {
    Build(0);
    for (int i = 0; i < 8; ++i) fight->NextRound();
    EXPECT_EQ(fight->m_Rounds, 8);
    EXPECT_FALSE(fight->m_EnemyLuchador->m_IsMain);
    EXPECT_TRUE(combos->m_UsingAll);
    fight->NextRound();
    EXPECT_EQ(fight->m_Rounds, 9);
    EXPECT_TRUE(fight->m_EnemyLuchador->m_IsMain);
    EXPECT_FALSE(combos->m_UsingAll);
    EXPECT_EQ(fight->m_ForcedAttackIdx, 0);
}

// The fields are filled by hand once round 3 is reached, so only the step into round 4, the fifth
// counted from 1, can have cleared them.
TEST_F(FightFixture, FifthRoundClearsTheTutorialFields) {
    Build(3);
    for (int i = 0; i < 3; ++i) fight->NextRound();
    hud->m_DoneTutoPhase1 = true;
    hud->TipsProgress = 5;
    hud->Phase3_Check = true;
    fight->NextRound();
    EXPECT_EQ(fight->m_Rounds, 4);
    EXPECT_FALSE(hud->m_DoneTutoPhase1);
    EXPECT_EQ(hud->TipsProgress, 0);
    EXPECT_FALSE(hud->Phase3_Check);
}

// Rounds count from 0 and a win stores round + 1. The highscore only rises: round 4 against a
// stored 3 gives 5, while round 1 against 3 would give 2 and so leaves 3.
struct WinCase {
    int round;
    int storedHighscore;
    bool fightOver;
    bool boss;
    int highscoreAfter;
};

// All cases share one match and set m_Rounds directly. Their order matters, because the analytics
// checks after the loop pick events by position.
TEST_F(FightFixture, WinningARoundStoresProgressRecordsAndAnalytics) {
    const WinCase cases[] = {
        {7, 0, true, false, 8},
        {8, 0, true, true, 9},
        {4, 3, true, false, 5},
        {1, 3, true, false, 3},
        {9, 0, false, false, 10},
    };
    Build(1);
    for (const WinCase& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.round));
        // Each case needs its own starting highscore; otherwise the 9 left by round 8 would hide
        // the 5 expected from round 4.
        SaveHelper::SetInt(Keys::COLOR_HIGHSCORE, 0, c.storedHighscore);
        fight->m_Rounds = c.round;
        const int before = hud->m_FightOverCount;
        engine::DebugLogScope debug;
        engine::LogCapture log;
        fight->OnDefeatedOver(false);
        EXPECT_TRUE(fight->m_FightResolved);
        // Unlike the highscore, progress is simply overwritten: after round 8 stored 9, the win of
        // round 4 takes it back to 5.
        EXPECT_EQ(SaveHelper::GetRoundProgress(1, 0), c.round + 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "RONDA GUARDADA ES" + std::to_string(c.round + 1)))
            << "the line reports the key just written";
        EXPECT_EQ(SaveHelper::GetInt(Keys::COLOR_HIGHSCORE, 0), c.highscoreAfter);
        EXPECT_EQ(hud->m_FightOverCount - before, c.fightOver ? 1 : 0);
        if (c.fightOver) {
            EXPECT_EQ(hud->m_LastFightOverBoss, c.boss);
        } else {
            // Round 9 has no successor, so the win ends the game as won instead of counting
            // another fight over.
            EXPECT_TRUE(hud->IsGameOver() && hud->m_Won);
        }
    }
    // The analytics of the first win of round 7, then the world.
    ASSERT_GE(events->events.size(), 5u);
    EXPECT_EQ(events->events[0].name, "FT_Completed_Round");
    EXPECT_EQ(events->events[0].parameter->name, "RoundID");
    EXPECT_EQ(std::get<std::int64_t>(events->events[0].parameter->value), 7);
    // The wins of rounds 7, 8, 4 and 1 fill positions 0 to 3, which puts the world's event from
    // round 9 at position 4. Its value is the world, 1.
    EXPECT_EQ(events->events[4].name, "FT_Completed_World");
    EXPECT_EQ(std::get<std::int64_t>(events->events[4].parameter->value), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FT_Completed_Round_W1_R7"), 1);
    // Winning round 7 again sends the plain event.
    fight->m_Rounds = 7;
    // The key checked above, one per world and round, is already set by now, so this win no longer
    // counts as the first.
    fight->OnDefeatedOver(false);
    EXPECT_EQ(events->events.back().name, "Completed_Round");
}

// The flag passed to OnDefeatedOver is true when the player lost. The score is stored either way,
// but a loss leaves the round progress at 0 and sends no event.
TEST_F(FightFixture, EveryEndOfFightStoresTheScoreButALossNoProgress) {
    SaveHelper::SetScore(0, 0, 250);
    Build(0);
    EXPECT_EQ(fight->m_Puntos, 250);
    fight->m_Puntos = 400;
    fight->OnDefeatedOver(true);
    EXPECT_EQ(SaveHelper::GetScore(0, 0), 400);
    EXPECT_EQ(SaveHelper::GetRoundProgress(0, 0), 0);
    EXPECT_TRUE(hud->IsGameOver());
    EXPECT_FALSE(hud->m_Won);
    EXPECT_TRUE(events->events.empty());
}

// The count runs 3, 2, 1 without harm, and the turn that brings it to 0 launches the attack. Its 9
// points reach the tally within the 0.35 s wait, while the countdown returns to 4 only once the
// exchange is over.
TEST_F(FightFixture, FourthCountedTurnStartsAForcedAttack) {
    Build(2);  // no tutorial prompts outside world 0
    for (int turn = 1; turn <= 3; ++turn) {
        fight->SubtractTurns();
        Seconds(0.35f);
        EXPECT_EQ(fight->m_CurrentCountdown, 4 - turn);
        EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 0) << "turn " << turn;
    }
    fight->SubtractTurns();
    Seconds(0.35f);
    EXPECT_EQ(fight->m_CurrentCountdown, 0);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 9);
    EXPECT_EQ(fight->m_EnemyChainLength, 3);
    EXPECT_EQ(fight->m_EnemyLuchador->m_CurAnimationState, LuchadoresAnimation::AnimationStates::HIT_0);
    // The player's hurt delay ends the exchange, fills the bar and empties the meter.
    ASSERT_TRUE(UntilResolved());
    EXPECT_EQ(fight->m_CurrentCountdown, 4);
    EXPECT_EQ(combos->AngerSegmentsLit(), 0);
    // The enemy's bar fills with the damage the player has taken, not with the enemy's own losses.
    EXPECT_GT(fight->m_EnemyHealth->m_Percentage_MainBar, 0);
}

// The half second is longer than the 0.35 s in which a counted turn shows its effect in the test
// above, so an unchanged 4 means the turn was ignored.
TEST_F(FightFixture, NoCountdownAfterADefeat) {
    Build(2);
    fight->m_Defeat = true;
    fight->SubtractTurns();
    Seconds(0.5f);
    EXPECT_EQ(fight->m_CurrentCountdown, 4);
}

// The credited length changes, but the damage stays 9. Four attacks cost 36 of the player's 101
// health, so no knock-out cuts the cycle short. The index has moved past 0 again by then, which
// makes its reset in NextRound visible.
TEST_F(FightFixture, ForcedAttacksCycleThroughTheThresholds) {
    Build(0);
    const int expected[] = {3, 5, 7, 3};
    for (int e : expected) {
        fight->ResolveChain(true, false, false);
        EXPECT_EQ(fight->m_EnemyChainLength, e);
        EXPECT_FLOAT_EQ(fight->m_StackedPlayerDamage, 9);
        ASSERT_TRUE(UntilResolved());
    }
    fight->NextRound();
    EXPECT_EQ(fight->m_ForcedAttackIdx, 0);
}

}  // namespace
}  // namespace fighttest
