// The real match scene, headless: a scripted player draws chains through the
// pointer until it wins the first round; the enemy's forced attacks land in between.
#include <vector>

#include "game/board/LevelManager.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/fight/HealthBar.h"
#include "game/presentation/LuchadoresAnimation.h"
#include "game/foundation/SaveHelper.h"
#include "tests/support/MatchSceneFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class FightScenario : public testsupport::MatchSceneFixture {
protected:
    FightScenario() : MatchSceneFixture(5) {}
};

// The pause menu (or a tutorial panel) holds the match: the fighters stop
// mid-move and go on from there when it closes.
TEST_F(FightScenario, APausedMatchHoldsTheFightersMidMove) {
    LoadMatch(1);
    Frames(1);
    ASSERT_TRUE(PlayerTurn());
    LuchadoresAnimation* player = FightManager::Instance()->m_PlayerLuchador;
    LevelManager* level = LevelManager::Instance();
    player->DoHurt(0, nullptr, 0);
    Frames(3);
    ASSERT_TRUE(player->m_WaitingAnimChange);
    level->m_Paused = true;
    const int frame = player->m_AnimationFrameIndex;
    Seconds(2);
    EXPECT_TRUE(player->m_WaitingAnimChange);
    EXPECT_EQ(player->m_AnimationFrameIndex, frame);
    level->m_Paused = false;
    Seconds(2);
    EXPECT_FALSE(player->m_WaitingAnimChange);
}

TEST_F(FightScenario, ChainsThroughThePointerWinTheFirstRoundWhileForcedAttacksHurt) {
    BuildMatchInPlace(1);  // no first-world tutorial
    FightManager* fight = FightManager::Instance();
    HUDCombosManager* combos = HUDCombosManager::Instance();
    ASSERT_TRUE(PlayerTurn());
    ASSERT_EQ(fight->m_Rounds, 0);

    const std::vector<Vector2> row{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    int chains = 0, forcedAttacks = 0;
    float tallyBefore = 0;
    while (fight->m_Rounds == 0 && chains < 30) {
        // The bottom row in the challenge colour (never the enemy's).
        const int colour = combos->m_ComboIDs[static_cast<size_t>(combos->PlayComboNumber)];
        ASSERT_NE(colour, fight->m_EnemyNumberCombo);
        Paint(row, colour);
        const float enemyBefore = fight->m_CurrentEnemyHealthUP;
        tallyBefore = fight->m_CurrentPlayerHealthUP;
        Drag(row);
        ++chains;
        EXPECT_FALSE(touch->m_IsActive);
        // The blow lands: the enemy's tally grows in this exchange.
        for (int i = 0; i < 120 && fight->m_CurrentEnemyHealthUP == enemyBefore; ++i) Frames(1);
        EXPECT_GT(fight->m_CurrentEnemyHealthUP, enemyBefore) << "chain " << chains;
        ASSERT_TRUE(PlayerTurn(30)) << "chain " << chains;
        if (fight->m_CurrentPlayerHealthUP > tallyBefore) {
            ++forcedAttacks;
            EXPECT_EQ(fight->m_CurrentCountdown, 4);  // the meter emptied after the blow
        }
    }
    EXPECT_EQ(fight->m_Rounds, 1);
    EXPECT_GE(forcedAttacks, 1);
    EXPECT_EQ(SaveHelper::GetRoundProgress(1, 0), 1);
    EXPECT_EQ(hud->m_FightOverCount, 1);
    EXPECT_GT(fight->m_Puntos, 0);
    EXPECT_EQ(SaveHelper::GetScore(0, 1), fight->m_Puntos);  // stored at the end of the fight
    // The new round starts fresh.
    EXPECT_FLOAT_EQ(fight->m_CurrentEnemyHealthUP, 0);
    EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP, 0);
    EXPECT_TRUE(touch->m_IsActive);
}

// Input comes back when the player's hurt delay ends, while the enemy's
// forced blow may still be playing; a chain drawn then lands when that move
// ends. Builds the match, plays a chain that brings a forced attack and
// returns at the first frame of input during the enemy's move, with the
// chain colour used (one whose move counts as a hit).
class ForcedBlowWindow : public FightScenario {
protected:
    int Open() {
        BuildMatchInPlace(1);  // no first-world tutorial
        fight = FightManager::Instance();
        HUDCombosManager* combos = HUDCombosManager::Instance();
        if (!PlayerTurn()) return -1;
        // The forced blow takes the colour of the chain before it: not HIT_3.
        const int challenge = combos->m_ComboIDs[static_cast<size_t>(combos->PlayComboNumber)];
        int colour = -1;
        for (int c = 0; c < 3 && colour < 0; ++c)
            if (c != challenge && c != fight->m_EnemyNumberCombo) colour = c;
        if (colour < 0) return -1;
        fight->m_CurrentCountdown = 1;  // this chain's counted turn brings the forced attack,
        fight->m_ForcedAttackIdx = 2;   // credited with 7: a short hurt delay, a long window
        Paint({{0, 0}, {1, 0}, {2, 0}}, colour);
        Drag({{0, 0}, {1, 0}, {2, 0}});
        const float taken = fight->m_CurrentPlayerHealthUP;
        for (int i = 0; i < 20 * 60 && !(touch->m_IsActive && fight->m_CurrentPlayerHealthUP > taken); ++i) Frames(1);
        if (!touch->m_IsActive || !(fight->m_CurrentPlayerHealthUP > taken) || !fight->m_EnemyLuchador->IsDoingHit())
            return -1;
        return colour;
    }
    // Each bar shows the share of the opponent's round health its fighter took.
    void ExpectBarsMatchTallies() {
        const float beM = fight->m_BaseEnemyHealth * fight->m_EnemyHealthMultiplier;
        EXPECT_NEAR(fight->m_PlayerHealth->m_Percentage_MainBar,
                    fight->m_CurrentEnemyHealthUP / beM * 100 / fight->m_Master_InRounds_BaseEnemyHealth, 1e-4f);
        EXPECT_NEAR(fight->m_EnemyHealth->m_Percentage_MainBar,
                    fight->m_CurrentPlayerHealthUP / fight->m_BasePlayerHealth * 100 /
                        fight->m_Master_InRounds_BasePlayerHealth,
                    1e-4f);
    }
    FightManager* fight = nullptr;
};

TEST_F(ForcedBlowWindow, AChainDrawnWhileTheEnemysMovePlaysCountsInTheTallyAndThePlayersBar) {
    const int colour = Open();
    ASSERT_GE(colour, 0);
    Paint({{4, 0}, {5, 0}, {6, 0}}, colour);
    const float tally = fight->m_CurrentEnemyHealthUP;
    const float health = fight->m_CurrentEnemyHealth;
    Drag({{4, 0}, {5, 0}, {6, 0}});
    ASSERT_TRUE(PlayerTurn(30));
    Frames(60);  // the bars' fills
    const float blow = fight->GetStrength(3, fight->m_PlayerNotSoStrongMultiplier);
    EXPECT_NEAR(fight->m_CurrentEnemyHealthUP, tally + blow, 1e-4f);
    EXPECT_NEAR(fight->m_CurrentEnemyHealth, health - blow, 1e-4f);
    ExpectBarsMatchTallies();
}

// A chain that ends on a powerup resolves twice: the powerup's resolution
// carries the blow, the last one is empty. The blow waits for the enemy's
// move; the empty resolution must neither lose it nor leave the exchange
// open (the board would wait for it for ever).
TEST_F(ForcedBlowWindow, AChainEndingOnAPowerupDrawnWhileTheEnemysMovePlaysStillClosesItsExchange) {
    const int colour = Open();
    ASSERT_GE(colour, 0);
    Paint({{4, 0}, {5, 0}}, colour);
    MatchThreeElement* powerup = At({6, 0});
    ASSERT_NE(powerup, nullptr);
    powerup->m_IsPowerup = true;
    powerup->m_PowerupType = 1;  // its column: the second blow stays small
    powerup->ChooseElementID();
    const float tally = fight->m_CurrentEnemyHealthUP;
    Drag({{4, 0}, {5, 0}, {6, 0}});
    EXPECT_EQ(ElementGrid::m_Powerups.size(), 1u);
    ASSERT_TRUE(PlayerTurn(30));
    EXPECT_TRUE(ElementGrid::m_Powerups.empty());  // it fired after the exchange
    Frames(60);
    EXPECT_GE(fight->m_CurrentEnemyHealthUP, tally + fight->GetStrength(2, fight->m_PlayerNotSoStrongMultiplier) - 1e-4f);
    ExpectBarsMatchTallies();
}

}  // namespace
