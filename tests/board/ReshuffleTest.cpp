// Dead boards deal their colours again; an idle player is shown a chain.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/board/BoardChains.h"
#include "game/board/BoardHint.h"
#include "game/board/BoardShuffle.h"
#include "game/fight/FightManager.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class Reshuffle : public BoardFixture {
protected:
    void BuildScene() {
        BuildMatchInPlace(1);  // no first-world tutorial
        level = LevelManager::Instance();
        fight = FightManager::Instance();
        shuffle = BoardShuffle::Instance();
        ASSERT_NE(shuffle, nullptr);
    }
    bool Playable() {
        chains.Read(*grid);
        return chains.HasChain(fight->m_EnemyNumberCombo);
    }
    // Every cell painted by `colourOf(x, y)`, as a board the player left so.
    template <typename F>
    void PaintBoard(F colourOf) {
        for (int x = 0; x < grid->m_GridColumns; ++x)
            for (int y = 0; y < grid->m_GridRows; ++y)
                Paint({{static_cast<float>(x), static_cast<float>(y)}}, colourOf(x, y));
        grid->BoardChanged();
    }

    FightManager* fight = nullptr;
    BoardShuffle* shuffle = nullptr;
    BoardChains chains;
};

struct DeadCase {
    const char* name;
    int (*colourOf)(int x, int y, int rival);
};

TEST_F(Reshuffle, ADeadBoardIsDealtAgainIntoAPlayableOneAtNoCost) {
    const DeadCase cases[] = {
        {"every element the rival's colour", [](int, int, int rival) { return rival; }},
        // x + 2y (mod 4) gives touching cells different colours, diagonals included.
        {"no two touching elements alike", [](int x, int y, int) { return (x + 2 * y) % 4; }},
        {"the rival's colour with lone others", [](int x, int y, int rival) {
             return x % 3 == 1 && y % 3 == 1 ? (rival + 1) % 4 : rival;
         }},
    };
    for (const DeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildScene();
        ASSERT_TRUE(PlayerTurn());
        const int rival = fight->m_EnemyNumberCombo;
        PaintBoard([&](int x, int y) { return c.colourOf(x, y, rival); });
        ASSERT_FALSE(Playable());
        const int turns = touch->m_CurrentTurns;
        const int countdown = fight->m_CurrentCountdown;
        const float tallies = fight->m_CurrentPlayerHealthUP + fight->m_CurrentEnemyHealthUP;
        Frames(2);
        EXPECT_EQ(shuffle->m_Reshuffles, 1);
        EXPECT_TRUE(shuffle->Shuffling());
        EXPECT_FALSE(touch->m_IsActive) << "no chain while the colours are dealt";
        EXPECT_TRUE(shuffle->m_Banner->gameObject()->activeInHierarchy());
        EXPECT_EQ(shuffle->m_Banner->text, "NO MOVES!");
        Seconds(2);
        EXPECT_FALSE(shuffle->Shuffling());
        EXPECT_FALSE(shuffle->m_Banner->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Playable());
        EXPECT_TRUE(touch->m_IsActive);
        EXPECT_TRUE(grid->WaitsForPlayer());
        // No turn passed: the budget, the countdown and the fight are as they were.
        EXPECT_EQ(touch->m_CurrentTurns, turns);
        EXPECT_EQ(fight->m_CurrentCountdown, countdown);
        EXPECT_FLOAT_EQ(fight->m_CurrentPlayerHealthUP + fight->m_CurrentEnemyHealthUP, tallies);
        for (const MatchThreeElement* e : grid->m_Match3Pool) {
            ASSERT_TRUE(e->ValidElement());
            EXPECT_FLOAT_EQ(e->m_SpriteRenderer->color().a, 1);
        }
        Seconds(1);
        EXPECT_EQ(shuffle->m_Reshuffles, 1) << "a playable board is left alone";
        TearDown();
        SetUp();
    }
}

// With the rival's colour and one other only, the weights can deal boards
// with no three of the other colour touching; a deal still never ends dead.
TEST_F(Reshuffle, ADealNeverLeavesADeadBoard) {
    BuildScene();
    ASSERT_TRUE(PlayerTurn());
    const int rival = fight->m_EnemyNumberCombo;
    grid->m_ElementsToAppear = {rival, (rival + 1) % 4};
    grid->m_ElementWeights.assign(2, 1);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shuffle->Deal());
        EXPECT_TRUE(Playable());
        for (const MatchThreeElement* e : grid->m_Match3Pool)
            if (!e->m_IsPowerup) {
                EXPECT_TRUE(e->m_VisualID == rival || e->m_VisualID == (rival + 1) % 4);
            }
    }
}

// The hint: the longest chain not of the rival's colour, each cell touching
// the one before, shown after the idle time and gone at the next touch.
TEST_F(Reshuffle, AnIdleBoardHintsItsLongestChainUntilTheNextTouch) {
    BuildScene();
    ASSERT_TRUE(PlayerTurn());
    const int rival = fight->m_EnemyNumberCombo;
    const int colour = (rival + 1) % 4;
    PaintBoard([](int x, int y) { return (x + 2 * y) % 4; });
    const std::vector<Vector2> path{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {3, 3}, {4, 4}};
    Paint(path, colour);
    BoardHint* hint = BoardHint::Instance();
    ASSERT_NE(hint, nullptr);
    Seconds(4.5f);
    EXPECT_TRUE(hint->Cells().empty()) << "too early";
    Seconds(1);
    const std::vector<int>& cells = hint->Cells();
    ASSERT_GE(cells.size(), path.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const MatchThreeElement* e = grid->ElementAt(cells[i]);
        EXPECT_EQ(e->m_VisualID, colour);
        if (i > 0) {
            const Vector2 a = grid->ElementAt(cells[i - 1])->GetMapPosition(), b = e->GetMapPosition();
            EXPECT_TRUE(std::fabs(a.x - b.x) <= 1 && std::fabs(a.y - b.y) <= 1 && !(a == b)) << i;
        }
    }
    // It pulses: some hinted element is dimmed within a pulse.
    float lowest = 1;
    for (int f = 0; f < 70; ++f) {
        Frames(1);
        lowest = std::min(lowest, grid->ElementAt(cells.front())->m_SpriteRenderer->color().r);
    }
    EXPECT_LT(lowest, 0.9f);
    const int first = cells.front();
    engine::Input::QueuePointer(true, {5, 5});
    Frames(1);
    EXPECT_TRUE(hint->Cells().empty());
    EXPECT_FLOAT_EQ(grid->ElementAt(first)->m_SpriteRenderer->color().r, 1);
    engine::Input::QueuePointer(false, {5, 5});
    Frames(1);
}

}  // namespace
}  // namespace boardtest
