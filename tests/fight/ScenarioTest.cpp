// The real match scene, headless: a scripted player draws chains through the
// pointer until it wins the first round; the enemy's forced attacks land in between.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/fight/HealthBar.h"
#include "game/presentation/LuchadoresAnimation.h"
#include "game/flow/HudManager.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/SaveHelper.h"
#include "game/scenes/GameplayBuild.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class FightScenario : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_OldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(LUCHA_ASSET_DIR);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(5);
        engine::PlayerPrefs::DeleteAll();
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::DeleteAll();
        engine::Input::Reset();
        engine::Assets::SetRoot(m_OldRoot);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            rt->Frame(1.0f / 60);
        }
    }
    bool Resting() const {
        for (const MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping()) return false;
        return true;
    }
    // Frames until the board has settled and input is back (or the round changed hands).
    bool PlayerTurn(float limit = 20) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            Frames(1);
            if (grid->IsSettled() && Resting() && touch->m_IsActive && !hud->IsPreparingNextFight()) return true;
        }
        return false;
    }
    MatchThreeElement* At(Vector2 cell) const {
        for (MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosition() == cell) return e;
        return nullptr;
    }
    Vector2 Screen(Vector2 cell) const {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(At(cell)->GetTransPosition());
        return {s.x, s.y};
    }
    void Drag(const std::vector<Vector2>& cells) {
        engine::Input::QueuePointer(true, Screen(cells.front()));
        Frames(1);
        for (size_t i = 1; i < cells.size(); ++i) {
            engine::Input::QueuePointerMove(Screen(cells[i]));
            Frames(3);
        }
        engine::Input::QueuePointer(false, Screen(cells.back()));
        Frames(1);
    }

    void Paint(const std::vector<Vector2>& cells, int colour) {
        for (const Vector2& c : cells) {
            MatchThreeElement* e = At(c);
            ASSERT_NE(e, nullptr);
            e->m_IsPowerup = false;
            e->m_PowerupType = -1;
            e->m_VisualID = colour;
            e->ChooseElementID();
        }
    }

    std::unique_ptr<engine::Runtime> rt;
    ElementGrid* grid = nullptr;
    TouchManager* touch = nullptr;
    HudManager* hud = nullptr;

private:
    std::filesystem::path m_OldRoot;
};

TEST_F(FightScenario, ChainsThroughThePointerWinTheFirstRoundWhileForcedAttacksHurt) {
    auto* selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
    selector->m_CampaignID = 1;  // no first-world tutorial
    scenes::BuildGameplayScene(engine::Scene{"Gameplay", 1});
    grid = ElementGrid::Instance();
    touch = TouchManager::Instance();
    hud = HudManager::Instance();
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
        for (const Vector2& c : row) {
            MatchThreeElement* e = At(c);
            ASSERT_NE(e, nullptr);
            e->m_IsPowerup = false;
            e->m_PowerupType = -1;
            e->m_VisualID = colour;
            e->ChooseElementID();
        }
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
        auto* selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
        selector->m_CampaignID = 1;  // no first-world tutorial
        scenes::BuildGameplayScene(engine::Scene{"Gameplay", 1});
        grid = ElementGrid::Instance();
        touch = TouchManager::Instance();
        hud = HudManager::Instance();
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
