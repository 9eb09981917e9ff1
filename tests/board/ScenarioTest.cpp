// The real match scene, headless: board, fight, HUD seam and all.
#include <algorithm>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/TutorialHand.h"
#include "game/presentation/GlobalResources.h"
#include "game/fight/FightManager.h"
#include "game/flow/HudManager.h"
#include "game/flow/SceneSelector.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class MatchScene : public BoardFixture {
protected:
    void BuildScene(int campaign) {
        BuildMatchInPlace(campaign);
        // Taken after the build, because the LevelManager belongs to the scene that has just been
        // built.
        level = LevelManager::Instance();
    }
};

TEST_F(MatchScene, ADragOfThreeIsFoughtRefilledSettledAndHandsBackInput) {
    BuildScene(1);  // no first-world tutorial
    FightManager* fight = FightManager::Instance();
    ASSERT_TRUE(PlayerTurn());
    const int enemyColour = fight->m_EnemyNumberCombo;
    // Picks a colour other than the enemy's. With four colours the modulo wraps, so enemy colour 3
    // gives 0.
    const int colour = (enemyColour + 1) % 4;
    Paint({{1, 0}, {2, 1}, {2, 2}}, colour);
    // Health and countdown are read before the drag, as the checks below compare against their
    // values at the start of the turn.
    const float enemyHealth = fight->m_CurrentEnemyHealth;
    const int countdown = fight->m_CurrentCountdown;
    Drag({{1, 0}, {2, 1}, {2, 2}});
    EXPECT_FALSE(touch->m_IsActive);
    EXPECT_FALSE(fight->m_FightResolved);  // the exchange is open
    // Waits for the input to come back, by which time the exchange, the refill and the turn count
    // must all be done.
    ASSERT_TRUE(PlayerTurn());
    EXPECT_LT(fight->m_CurrentEnemyHealth, enemyHealth);
    EXPECT_EQ(fight->m_CurrentCountdown, countdown - 1);  // the turn was counted
    ExpectColumnsInMapOrder(true);
    EXPECT_GT(HudManager::Instance()->m_ScorePerAmino, 0);
}

TEST_F(MatchScene, AChainOfTheEnemysColourDrawsTheWarningLine) {
    BuildScene(1);
    ASSERT_TRUE(PlayerTurn());
    FightManager* fight = FightManager::Instance();
    const GlobalResources* gr = GlobalResources::Instance();
    Paint({{4, 0}, {4, 1}}, fight->m_EnemyNumberCombo);
    Paint({{5, 0}, {5, 1}}, (fight->m_EnemyNumberCombo + 1) % 4);
    // Press and move are queued in separate frames so that each is processed on its own. The line
    // is checked once the second cell has joined the chain.
    engine::Input::QueuePointer(true, Screen({4, 0}));
    Frames(1);
    engine::Input::QueuePointerMove(Screen({4, 1}));
    Frames(1);
    EXPECT_EQ(touch->m_LineImages[0]->sprite(), gr->m_ElementBadLine);
    engine::Input::QueuePointer(false, Screen({4, 1}));
    Frames(1);
    // The first chain has to be over before the next press, or the second line could not be told
    // from the first.
    ASSERT_TRUE(PlayerTurn(2));
    engine::Input::QueuePointer(true, Screen({5, 0}));
    Frames(1);
    engine::Input::QueuePointerMove(Screen({5, 1}));
    Frames(1);
    // The same gesture in another colour gives the ordinary line, so the warning depends on the
    // chain's colour and not on the drag.
    EXPECT_EQ(touch->m_LineImages[0]->sprite(), gr->m_ElementLine);
    engine::Input::QueuePointer(false, Screen({5, 1}));
    Frames(1);
}

TEST_F(MatchScene, TheDriversDragPlaysThroughThePointerAndStateReportsTheBoard) {
    BuildScene(1);
    ASSERT_TRUE(PlayerTurn());
    const int colour = (FightManager::Instance()->m_EnemyNumberCombo + 1) % 4;
    Paint({{0, 0}, {1, 1}, {2, 1}}, colour);
    const auto* drag = engine::Automation::FindCommand("drag");
    ASSERT_NE(drag, nullptr);
    // Malformed requests, here a negative duration and then a cell that is not a number, must be
    // answered with ok false.
    EXPECT_FALSE((*drag)(nlohmann::json{{"cmd", "drag"}, {"cells", {{0, 0}}}, {"seconds", -1}})["ok"].get<bool>());
    EXPECT_FALSE((*drag)(nlohmann::json{{"cmd", "drag"}, {"cells", {{0, "x"}}}})["ok"].get<bool>());
    const nlohmann::json answer = (*drag)(nlohmann::json{{"cmd", "drag"}, {"cells", {{0, 0}, {1, 1}, {2, 1}}}, {"seconds", 0.3}});
    ASSERT_TRUE(answer["ok"].get<bool>());
    nlohmann::json board = engine::Automation::CollectState()["board"];
    EXPECT_FALSE(board["settled"].get<bool>());  // the gesture is still to play
    Seconds(0.2f);
    board = engine::Automation::CollectState()["board"];
    EXPECT_TRUE(board["dragging"].get<bool>());
    // 0.2 s into a 0.3 s gesture over three cells, at least the first two must be selected.
    EXPECT_GE(board["selection"].size(), 2u);
    // Brings the total to 0.5 s, past the end of the gesture but early enough that the destroyed
    // cells are not yet refilled.
    Seconds(0.3f);
    board = engine::Automation::CollectState()["board"];
    EXPECT_FALSE(board["dragging"].get<bool>());
    int destroyed = 0;
    for (const auto& c : board["cells"]) destroyed += c["state"] == "DESTROYED";
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(board["columns"], 7);
    // All 7 * 7 cells are reported, including the three destroyed ones.
    EXPECT_EQ(board["cells"].size(), 49u);
    EXPECT_TRUE(board["cells"][0].contains("world"));
    ASSERT_TRUE(PlayerTurn());
    board = engine::Automation::CollectState()["board"];
    EXPECT_TRUE(board["settled"].get<bool>());
    EXPECT_TRUE(board["inputActive"].get<bool>());
}

// A bot reads the state between any two frames: it must never see the turn
// as over (settled, input on) before the chain has been handed over and the
// countdown has stepped.
TEST_F(MatchScene, TheDriversSettledHoldsUntilTheReleaseIsSeenAndTheCountdownHasStepped) {
    BuildScene(1);
    ASSERT_TRUE(PlayerTurn());
    FightManager* fight = FightManager::Instance();
    const int colour = (fight->m_EnemyNumberCombo + 1) % 4;
    Paint({{0, 0}, {1, 0}, {2, 0}}, colour);
    const int countdown = fight->m_CurrentCountdown;
    const auto* drag = engine::Automation::FindCommand("drag");
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE((*drag)(nlohmann::json{{"cells", {{0, 0}, {1, 0}, {2, 0}}}, {"seconds", 0.1}})["ok"].get<bool>());
    bool turnOver = false;
    // Gives up after 20 * 60 frames, so a turn that never ends fails the assertion below instead
    // of hanging.
    for (int i = 0; i < 20 * 60 && !turnOver; ++i) {
        Frames(1);
        const nlohmann::json board = engine::Automation::CollectState()["board"];
        if (!board["dragging"].get<bool>()) {
            // Once dragging is reported as over, a selection that is still filled would mean the
            // chain had not been handed over yet.
            EXPECT_TRUE(board["selection"].empty()) << "frame " << i;
        }
        // Both flags come from the same snapshot, as a bot would read them.
        turnOver = board["settled"].get<bool>() && board["inputActive"].get<bool>();
    }
    ASSERT_TRUE(turnOver);
    // The loop stops at the first frame that reports the turn as over, so a countdown that stepped
    // even one frame later would fail here.
    EXPECT_EQ(fight->m_CurrentCountdown, countdown - 1);
}

TEST_F(MatchScene, TheFirstWorldOpensWithTheTutorialAndTheHandPath) {
    BuildScene(0);
    // A new player: the first lesson's panel holds the match.
    ASSERT_FALSE(hud->m_DoneTutoPhase1);
    EXPECT_FALSE(touch->m_IsActive);
    EXPECT_TRUE(level->m_Paused);
    // The driver tells a bot why nothing moves: the panel holds the match.
    EXPECT_TRUE(engine::Automation::CollectState()["board"]["paused"].get<bool>());
    // The hand's path has one element for each of the five forced cells.
    EXPECT_EQ(grid->m_Hand->m_Elements.size(), 5u);
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// The board polls the fight every 0.5 s once it has settled; while the
// exchange stays open the turn is not counted and input stays blocked.
TEST_F(MatchScene, AnExchangeHeldOpenPastThePollNeitherCountsTheTurnNorGivesInputBack) {
    BuildScene(1);
    ASSERT_TRUE(PlayerTurn());
    FightManager* fight = FightManager::Instance();
    const int colour = (fight->m_EnemyNumberCombo + 1) % 4;
    Paint({{0, 0}, {1, 0}, {2, 0}}, colour);
    const int countdown = fight->m_CurrentCountdown;
    Drag({{0, 0}, {1, 0}, {2, 0}});
    // Three seconds cover about six polls, so a single poll ignoring the open exchange would show
    // up below.
    for (int i = 0; i < 3 * 60; ++i) {
        // Set again before every frame, because the fight may resolve the exchange by itself while
        // the frame runs.
        fight->m_FightResolved = false;
        Frames(1);
    }
    EXPECT_TRUE(grid->IsWaitingForFight());
    EXPECT_EQ(fight->m_CurrentCountdown, countdown);
    EXPECT_FALSE(touch->m_IsActive);
    // Closing the exchange lets the next poll finish the turn, which must then be counted exactly
    // once.
    fight->m_FightResolved = true;
    ASSERT_TRUE(PlayerTurn());
    EXPECT_EQ(fight->m_CurrentCountdown, countdown - 1);
}

}  // namespace
}  // namespace boardtest
