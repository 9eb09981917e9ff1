// Chains into damage, points and blows.
#include "tests/fight/FightFixture.h"

#include "game/foundation/SaveHelper.h"

namespace fighttest {
namespace {

using AS = LuchadoresAnimation::AnimationStates;

enum class Kind { Other, Challenge, PowerUp, Enemy };

struct DamageCase {
    const char* name;
    Kind kind;
    int n;
    float playerDamage;
    float enemyDamage;
    int points;
};

TEST_F(FightFixture, DamageOfEachKindOfChain) {
    const DamageCase cases[] = {
        {"3 of an other colour", Kind::Other, 3, 0, 5.5f, 30},
        {"5 of an other colour", Kind::Other, 5, 0, 8.7f, 50},
        {"5 of the challenge colour", Kind::Challenge, 5, 0, 16.2f, 50},
        {"5 with the powerup flag", Kind::PowerUp, 5, 0, 46.2f, 1000},
        {"4 of the enemy's colour", Kind::Enemy, 4, 13.1f, 0, 0},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(0);
        const int colour = c.kind == Kind::Challenge ? ChallengeColour()
                           : c.kind == Kind::Enemy   ? fight->m_EnemyNumberCombo
                                                     : OtherColour();
        Chain(colour, c.n);
        fight->ResolveChain(false, false, c.kind == Kind::PowerUp);
        EXPECT_NEAR(fight->m_StackedPlayerDamage, c.playerDamage, 1e-4f);
        EXPECT_NEAR(fight->m_StackedEnemyDamage, c.enemyDamage, 1e-4f);
        EXPECT_EQ(fight->m_Puntos, c.points);
        EXPECT_FALSE(fight->m_FightResolved);
        EXPECT_EQ(fight->m_ElementsOnThisChain[static_cast<size_t>(colour)], 0);
        TearDown();
        SetUp();
    }
}

TEST_F(FightFixture, ForcedAttackInTheFirstRoundDealsNine) {
    Build(0);
    fight->ResolveChain(true, false, false);
    EXPECT_FLOAT_EQ(fight->m_StackedPlayerDamage, 9);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealth, 92);
    EXPECT_EQ(fight->m_CurrentPlayerHealthUP_txt->text, "9");
}

TEST_F(FightFixture, ChallengeCompletedByTwelve) {
    Build(0);
    Chain(ChallengeColour(), 12);
    fight->ResolveChain(false, true, false);
    EXPECT_NEAR(fight->m_StackedEnemyDamage, 37.9f, 1e-4f);
    EXPECT_EQ(fight->m_Puntos, 1200);
    EXPECT_EQ(fight->m_PlayerChainLength, 12);
    EXPECT_TRUE(fight->m_EnemyLuchador->retoResolved);
    engine::ParticleSystem* anchor = fx->particle_index[0];
    for (const char* e : {"LightningStrikeBlueModified", "StarBurst2D", "FireworkBlue"})
        EXPECT_EQ(CopiesAt(anchor, e), 1) << e;
    // A strength-3 blow (12 elements) on a surviving enemy.
    EXPECT_EQ(fight->m_PlayerExecutedHit, 3);
    EXPECT_EQ(fight->m_EnemyLuchador->m_ToChangeAfterWaiting, AS::HURT);
}

TEST_F(FightFixture, ChallengeChainNotCompletingHitsWeaklyButHard) {
    Build(0);
    Chain(ChallengeColour(), 8);
    fight->ResolveChain(false, false, false);
    EXPECT_EQ(fight->m_PlayerChainLength, 0);
    EXPECT_EQ(fight->m_PlayerExecutedHit, 0);
    EXPECT_NEAR(fight->m_StackedEnemyDamage, 8 * 3 + 1.5f, 1e-4f);
}

TEST_F(FightFixture, EmptyResolutionOnlyOpensTheExchange) {
    Build(0);
    Chain(OtherColour(), 3);
    fight->ResolveChain(false, false, false);
    const int colour = fight->m_Reto;
    ASSERT_TRUE(UntilResolved());
    fight->ResolveChain(false, false, false);
    EXPECT_FALSE(fight->m_FightResolved);
    EXPECT_EQ(fight->m_Reto, colour);
    Seconds(2);
    EXPECT_FALSE(fight->m_FightResolved);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 0);
}

// An enemy colour below 3 that is not the challenge colour.
int PickEnemyColour(int challenge) {
    for (int c = 0; c < 3; ++c)
        if (c != challenge) return c;
    return 0;
}

TEST_F(FightFixture, PlayerBlowWaitsForTheEnemysHit) {
    Build(0);
    fight->m_EnemyNumberCombo = PickEnemyColour(ChallengeColour());
    const int other = OtherColour();
    ASSERT_LT(other, 3);  // so the enemy's move is one that counts as a hit
    Chain(fight->m_EnemyNumberCombo, 3);
    Chain(other, 3);
    fight->ResolveChain(false, false, false);
    EXPECT_TRUE(fight->m_EnemyLuchador->IsDoingHit());
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealthUP, 0);
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealth, 110);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 10);
    // When the enemy's move ends the player strikes back, and that blow counts
    // like one that needs no wait: in the tally and on the player's bar.
    for (int i = 0; i < 240 && fight->m_EnemyLuchador->IsDoingHit(); ++i) Frames(1);
    Frames(2);
    EXPECT_NEAR(fight->m_CurrentEnemyHealth, 110 - 5.5f, 1e-4f);
    EXPECT_NEAR(fight->m_CurrentEnemyHealthUP, 5.5f, 1e-4f);
    EXPECT_EQ(fight->m_CurrentEnemyHealthUP_txt->text, "5");
    EXPECT_TRUE(fight->m_PlayerLuchador->whoHit);
    const AS moves[] = {AS::HIT_0, AS::HIT_1, AS::HIT_2};
    EXPECT_EQ(fight->m_PlayerLuchador->m_CurAnimationState, moves[other]);  // the chain colour's move
    ASSERT_TRUE(UntilResolved());
    Seconds(1);
    // Each bar shows the share of the opponent's round health its fighter took.
    EXPECT_NEAR(fight->m_PlayerHealth->m_Percentage_MainBar, 5.5f / 110, 1e-4f);
    EXPECT_NEAR(fight->m_EnemyHealth->m_Percentage_MainBar, 10.0f / 101, 1e-4f);
}

TEST_F(FightFixture, EnemyInItsLastMoveTakesThePlayersBlowAtOnceAndOnlyOnce) {
    Build(0);
    fight->m_EnemyNumberCombo = PickEnemyColour(ChallengeColour());
    Chain(fight->m_EnemyNumberCombo, 3);
    Chain(3, 3);  // colour 3 is processed last: the enemy strikes with HIT_3
    fight->ResolveChain(false, false, false);
    const float d = fight->m_StackedEnemyDamage;
    ASSERT_GT(d, 0);
    EXPECT_EQ(fight->m_EnemyLuchador->m_CurAnimationState, AS::HIT_3);
    EXPECT_FALSE(fight->m_EnemyLuchador->IsDoingHit());
    EXPECT_NEAR(fight->m_CurrentEnemyHealthUP, d, 1e-4f);
    EXPECT_NEAR(fight->m_CurrentEnemyHealth, 110 - d, 1e-4f);
    ASSERT_TRUE(UntilResolved());
    Seconds(2);
    EXPECT_NEAR(fight->m_CurrentEnemyHealth, 110 - d, 1e-4f);
}

TEST_F(FightFixture, DefeatingTheEnemyEndsTheRound) {
    Build(0);
    fight->m_CurrentEnemyHealthUP = 105;
    Chain(OtherColour(), 5);
    fight->ResolveChain(false, false, false);
    EXPECT_TRUE(fight->m_Defeat);
    for (int i = 0; i < 6 * 60 && hud->m_FightOverCount == 0; ++i) Frames(1);
    EXPECT_EQ(hud->m_FightOverCount, 1);
    EXPECT_EQ(fight->m_EnemyLuchador->m_CurAnimationState, AS::DEFEAT);
    EXPECT_NEAR(fight->m_EnemyLuchador->m_AnimColor.a, 0, 0.02f);
    EXPECT_EQ(SaveHelper::GetRoundProgress(0, 0), 1);
    // The pause between rounds brings the next round after 1.95 s.
    Seconds(2.1f);
    EXPECT_EQ(fight->m_Rounds, 1);
    EXPECT_FALSE(hud->IsPreparingNextFight());
    EXPECT_EQ(fight->m_EnemyLuchador->m_CurAnimationState, AS::IDLE);
    EXPECT_FLOAT_EQ(fight->m_EnemyLuchador->m_AnimColor.a, 1);
}

}  // namespace
}  // namespace fighttest

namespace fighttest {
namespace {

// The knock-out test compares the blow's tally with the round's health: a
// tally that reaches it knocks out, one a hair below does not.
struct ThresholdCase {
    const char* name;
    bool enemyTakesIt;  // the player's blow on the enemy, else the enemy's forced attack
    float shortBy;      // how far the tally stays below the round's health
    bool knockOut;
};

TEST_F(FightFixture, AKnockOutNeedsTheTallyToReachTheRoundsHealth) {
    const ThresholdCase cases[] = {
        {"the player's blow reaches it", true, 0, true},
        {"the player's blow stops just short", true, 0.01f, false},
        {"the enemy's attack reaches it", false, 0, true},
        {"the enemy's attack stops just short", false, 0.01f, false},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(0);
        if (c.enemyTakesIt) {
            Chain(OtherColour(), 3);  // 5.5, landing at once
            const float full = fight->m_Master_InRounds_BaseEnemyHealth * fight->m_BaseEnemyHealth / 100;
            fight->m_CurrentEnemyHealthUP = full - 5.5f - c.shortBy;
            fight->ResolveChain(false, false, false);
        } else {
            const float full = fight->m_Master_InRounds_BasePlayerHealth * fight->m_BasePlayerHealth / 100;
            fight->m_CurrentPlayerHealthUP = full - 9 - c.shortBy;  // the first round's forced attack deals 9
            fight->ResolveChain(true, false, false);
        }
        EXPECT_EQ(fight->m_Defeat, c.knockOut);
        TearDown();
        SetUp();
    }
}

// A blow kept for the end of the enemy's move belongs to its round: after a
// round change it must not land on the next enemy.
TEST_F(FightFixture, ABlowLeftWaitingDoesNotCrossIntoTheNextRound) {
    Build(0);
    fight->m_EnemyNumberCombo = PickEnemyColour(ChallengeColour());
    Chain(fight->m_EnemyNumberCombo, 3);
    Chain(OtherColour(), 3);
    fight->ResolveChain(false, false, false);
    ASSERT_TRUE(fight->m_EnemyLuchador->IsDoingHit());  // the player's blow waits for the move's end
    fight->NextRound();
    Seconds(1);
    const float health = fight->m_CurrentEnemyHealth;
    // The next enemy's own move ends: nothing of the last round may land then.
    fight->ResolveChain(true, false, false);
    ASSERT_TRUE(UntilResolved());
    Seconds(1);
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealth, health);
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealthUP, 0);
}

}  // namespace
}  // namespace fighttest
