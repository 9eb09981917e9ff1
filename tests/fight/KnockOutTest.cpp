// A knock-out decides its round: what comes after it in the same exchange
// (a countdown step, a forced attack, a chain drawn while the loser falls, a
// blow waiting for the enemy's move) lands nothing, and the round ends once.
#include "tests/fight/FightFixture.h"

namespace fighttest {
namespace {

using AS = LuchadoresAnimation::AnimationStates;

// An enemy colour below 3 that is not the challenge colour, so the enemy's
// move counts as a hit in progress.
int PlainEnemyColour(int challenge) {
    for (int c = 0; c < 3; ++c)
        if (c != challenge) return c;
    return 0;
}

class KnockOutTest : public FightFixture {
protected:
    // The enemy's knock-out tally (its bar full).
    float EnemyKnockOut() const {
        return fight->m_Master_InRounds_BaseEnemyHealth * fight->m_BaseEnemyHealth * fight->m_EnemyHealthMultiplier / 100;
    }
    float PlayerKnockOut() const { return fight->m_Master_InRounds_BasePlayerHealth * fight->m_BasePlayerHealth / 100; }
    // Frames until the round has ended one way or the other; false if it never does.
    bool UntilRoundEnd(float limit = 8) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (hud->m_FightOverCount > 0 || hud->IsGameOver()) return true;
            Frames(1);
        }
        return false;
    }
    // The round ended exactly as `won` says, and no second end follows.
    void EndedOnce(bool won) {
        Seconds(3);
        EXPECT_EQ(hud->m_FightOverCount, won ? 1 : 0);
        EXPECT_EQ(hud->IsGameOver(), !won);
    }
};

enum class After { CountdownStepWaiting, EnemyColourChain, PlainChain, GiveUp };

struct AfterCase {
    const char* name;
    After event;
    int countdown;
};

// Three of an other colour (5.5) knock the enemy out; then something else
// happens before the defeat has played.
TEST_F(KnockOutTest, NothingLandsAfterTheEnemyIsKnockedOut) {
    const AfterCase cases[] = {
        // The countdown step of the last turn is still waiting when the chain
        // knocks the enemy out: at 1 it would have made a forced attack.
        {"countdown 1, its step waiting", After::CountdownStepWaiting, 1},
        {"countdown 3, its step waiting", After::CountdownStepWaiting, 3},
        {"a chain of the enemy's colour while it falls", After::EnemyColourChain, 4},
        {"a plain chain while it falls", After::PlainChain, 4},
        {"giving up while it falls", After::GiveUp, 4},
    };
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(0);
        fight->m_EnemyNumberCombo = PlainEnemyColour(ChallengeColour());
        fight->m_CurrentCountdown = c.countdown;
        fight->m_CurrentEnemyHealthUP = EnemyKnockOut() - 5;
        if (c.event == After::CountdownStepWaiting) fight->SubtractTurns();
        Chain(OtherColour(), 3);
        fight->ResolveChain(false, false, false);
        ASSERT_TRUE(fight->m_Defeat);
        const float enemyTally = fight->m_CurrentEnemyHealthUP;
        Frames(3);
        switch (c.event) {
            case After::EnemyColourChain:
                Chain(fight->m_EnemyNumberCombo, 4);
                fight->ResolveChain(false, false, false);
                break;
            case After::PlainChain:
                Chain(OtherColour(), 5);
                fight->ResolveChain(false, false, false);
                break;
            case After::GiveUp: fight->OnDefeatedOver(true); break;
            case After::CountdownStepWaiting: break;
        }
        ASSERT_TRUE(UntilRoundEnd());
        EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 0) << "a blow reached the player";
        EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealthUP, enemyTally);
        EXPECT_EQ(fight->m_ForcedAttackIdx, 0) << "a forced attack was made";
        EXPECT_TRUE(fight->m_FightResolved);
        if (c.event != After::GiveUp) {
            EXPECT_EQ(fight->m_EnemyLuchador->m_CurAnimationState, AS::DEFEAT) << "the defeat was replaced";
        }
        EndedOnce(c.event != After::GiveUp);
        TearDown();
        SetUp();
    }
}

struct WaitingBlowCase {
    const char* name;
    int world;
    float enemyShortBy;  // the enemy's tally below its knock-out before the blow
    bool knockOut;
};

// The player's blow waits for the end of the enemy's move. It comes from a
// second chain drawn after the first exchange gave input back, so only that
// blow can close its exchange. The player's health figure reads 0 while the
// tally is still short of the knock-out (outside the first world the two
// differ): the player is standing and strikes back.
TEST_F(KnockOutTest, ABlowWaitingForTheEnemysMoveLandsWhileThePlayerStands) {
    const WaitingBlowCase cases[] = {
        {"world 1, the blow knocks the enemy out", 1, 3, true},
        {"world 1, the enemy survives it", 1, 20, false},
        {"world 4, the enemy survives it", 4, 20, false},
    };
    for (const WaitingBlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.world);
        fight->m_EnemyNumberCombo = PlainEnemyColour(ChallengeColour());
        const float hit = fight->GetStrength(7, fight->m_EnemyStrengthMultiplier);
        // After the enemy's hit the player's health is 0 but the tally is 2 short.
        fight->m_CurrentPlayerHealthUP = PlayerKnockOut() - hit - 2;
        fight->m_CurrentPlayerHealth = 1;
        fight->m_CurrentEnemyHealthUP = EnemyKnockOut() - c.enemyShortBy;
        // Seven: a strength-2 move, whose hurt delay ends well before the move does.
        Chain(fight->m_EnemyNumberCombo, 7);
        fight->ResolveChain(false, false, false);
        ASSERT_FALSE(fight->m_Defeat);
        ASSERT_FLOAT_EQ(fight->m_CurrentPlayerHealth, 0);
        ASSERT_TRUE(UntilResolved());  // the player's hurt delay closes it, input comes back
        ASSERT_TRUE(fight->m_EnemyLuchador->IsDoingHit());
        const float enemyTally = fight->m_CurrentEnemyHealthUP;
        Chain(OtherColour(), 3);
        fight->ResolveChain(false, false, false);
        EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealthUP, enemyTally) << "the blow should wait for the move";
        const float landed = enemyTally + fight->GetStrength(3, fight->m_PlayerNotSoStrongMultiplier);
        if (c.knockOut) {
            ASSERT_TRUE(UntilRoundEnd());
            EXPECT_EQ(fight->m_EnemyLuchador->m_CurAnimationState, AS::DEFEAT);
            EXPECT_NEAR(fight->m_CurrentEnemyHealthUP, landed, 1e-3f);
            EndedOnce(true);
        } else {
            EXPECT_TRUE(UntilResolved(6)) << "the waiting blow never closed its exchange";
            EXPECT_FALSE(fight->m_Defeat);
            EXPECT_NEAR(fight->m_CurrentEnemyHealthUP, landed, 1e-3f);
        }
        TearDown();
        SetUp();
    }
}

// One resolution knocks both out: the enemy strikes first, so the player
// falls and lands nothing; the round is a loss, reported once. The enemy's
// move is HIT_3 (its colour from the last blow it struck), which lets the
// player's blow start at once instead of waiting for the move's end.
TEST_F(KnockOutTest, WhenBothWouldFallTheEnemysBlowComesFirst) {
    Build(0);
    fight->m_EnemyNumberCombo = PlainEnemyColour(ChallengeColour());
    fight->m_CurrentPlayerHealthUP = PlayerKnockOut() - 1;
    fight->m_CurrentEnemyHealthUP = EnemyKnockOut() - 1;
    const float enemyTally = fight->m_CurrentEnemyHealthUP;
    fight->m_EnemyLuchador->NumberReto(3);
    Chain(fight->m_EnemyNumberCombo, 3);
    Chain(3, 3);
    fight->ResolveChain(false, false, false);
    EXPECT_TRUE(fight->m_Defeat);
    ASSERT_TRUE(UntilRoundEnd());
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealthUP, enemyTally);
    EXPECT_FALSE(hud->m_Won);
    EXPECT_EQ(fight->m_PlayerLuchador->m_CurAnimationState, AS::DEFEAT);
    EXPECT_NE(fight->m_EnemyLuchador->m_CurAnimationState, AS::DEFEAT);
    EndedOnce(false);
}

}  // namespace
}  // namespace fighttest
