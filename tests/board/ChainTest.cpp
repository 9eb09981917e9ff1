#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class ChainTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
        ASSERT_TRUE(Settle());
        // A neutral background: rows alternate colours 1 and 3 so that no
        // painted chain has same-coloured neighbours by chance.
        for (MatchThreeElement* e : grid->m_Match3Pool) {
            e->m_IsPowerup = false;
            e->m_PowerupType = -1;
            e->m_VisualID = (static_cast<int>(e->GetMapPosX() + e->GetMapPosY()) % 2) ? 1 : 3;
            e->ChooseElementID();
        }
    }
    int Destroyed() const {
        int n = 0;
        for (MatchThreeElement* e : grid->m_Match3Pool) n += e->m_HasBeenDestroyed || !e->m_Initialized;
        return n;
    }
    void Press(Vector2 cell) {
        engine::Input::QueuePointer(true, Screen(cell));
        Frames(1);
    }
    void Move(Vector2 cell) {
        engine::Input::QueuePointerMove(Screen(cell));
        Frames(1);
    }
    void Release(Vector2 cell) {
        engine::Input::QueuePointer(false, Screen(cell));
        Frames(1);
    }
};

TEST_F(ChainTest, AChainOfTwoIsDroppedAndCostsNoTurn) {
    Paint({{0, 0}, {0, 1}}, 0);
    Drag({{0, 0}, {0, 1}});
    EXPECT_TRUE(ElementGrid::m_SelectedElements.empty());
    EXPECT_EQ(At({0, 0})->m_CurAnimationState, MatchThreeElement::NORMAL);
    EXPECT_EQ(At({0, 1})->m_CurAnimationState, MatchThreeElement::NORMAL);
    EXPECT_TRUE(touch->m_IsActive);
    EXPECT_EQ(Destroyed(), 0);
    Seconds(1);
    // No resolution wait, so no turn reaches the fight.
    EXPECT_FALSE(grid->IsWaitingForFight());
    EXPECT_EQ(touch->m_LinesInUse, 0);
}

// The HUD blocks input when a round ends or a panel opens, possibly under a
// chain the player still holds: that chain is dropped, and the next one
// resolves alone.
TEST_F(ChainTest, AChainHeldWhenInputIsBlockedIsDroppedAndTheNextChainResolvesAlone) {
    const std::vector<Vector2> held{{0, 0}, {1, 0}, {2, 0}}, next{{4, 0}, {5, 0}, {6, 0}};
    Paint(held, 0);
    Paint(next, 2);
    Press(held[0]);
    Move(held[1]);
    Move(held[2]);
    ASSERT_EQ(ElementGrid::m_SelectedElements.size(), 3u);
    touch->m_IsActive = false;
    Frames(1);
    EXPECT_TRUE(ElementGrid::m_SelectedElements.empty());
    EXPECT_EQ(touch->m_LinesInUse, 0);
    for (const Vector2& c : held) EXPECT_EQ(At(c)->m_CurAnimationState, MatchThreeElement::NORMAL);
    Release(held[2]);  // seen by nobody: input is off
    touch->m_IsActive = true;
    Frames(1);
    Drag(next);
    EXPECT_EQ(Destroyed(), 3);
    for (const Vector2& c : held) EXPECT_FALSE(At(c)->m_HasBeenDestroyed);
}

TEST_F(ChainTest, AChainOfThreeIsDestroyedRefilledAndSettlesAtItsMapRows) {
    Paint({{2, 0}, {3, 1}, {3, 2}}, 0);  // a diagonal step, then up
    Drag({{2, 0}, {3, 1}, {3, 2}});
    EXPECT_FALSE(touch->m_IsActive);  // blocked while the board and the fight resolve
    EXPECT_EQ(Destroyed(), 3);
    ASSERT_TRUE(Settle());
    ExpectColumnsInMapOrder();
}

TEST_F(ChainTest, MovingBackUnwindsTheChainItsLinesAndItsPitch) {
    const std::vector<Vector2> path{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Paint(path, 0);
    Press(path[0]);
    for (size_t i = 1; i < path.size(); ++i) Move(path[i]);
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 4u);
    EXPECT_EQ(touch->m_LinesInUse, 3);
    EXPECT_NEAR(touch->m_CurrentPitch, 0.95f, 1e-5);
    for (int back = 2; back >= 0; --back) {
        Move(path[static_cast<size_t>(back)]);
        SCOPED_TRACE("back to " + std::to_string(back));
        EXPECT_EQ(ElementGrid::m_SelectedElements.size(), static_cast<size_t>(back + 1));
        EXPECT_EQ(touch->m_LinesInUse, back);
        EXPECT_NEAR(touch->m_CurrentPitch, 0.8f + 0.05f * static_cast<float>(back), 1e-5);
        EXPECT_EQ(At(path[static_cast<size_t>(back) + 1])->m_CurAnimationState, MatchThreeElement::NORMAL);
    }
    // The first element cannot be removed by moving back.
    Move(path[1]);
    Move(path[0]);
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 1u);
    Release(path[0]);
    EXPECT_EQ(Destroyed(), 0);
    EXPECT_NEAR(touch->m_CurrentPitch, 0.8f, 1e-6);
}

struct OrientationCase {
    Vector2 a, b;
    float degrees;
};

TEST(LineOrientation, ColumnsRowsAndBothDiagonals) {
    const OrientationCase cases[] = {
        {{2, 2}, {2, 3}, 0}, {{2, 2}, {3, 2}, 90}, {{2, 2}, {3, 3}, -45}, {{2, 2}, {1, 1}, -45},
        {{2, 2}, {3, 1}, 45}, {{2, 2}, {1, 3}, 45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TouchManager::CalculateLineOrientation(c.a, c.b), c.degrees) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
}

TEST_F(ChainTest, LinesSitBetweenTheTwoElementsAtTheirAngle) {
    const std::vector<Vector2> path{{1, 1}, {2, 2}, {3, 1}};
    Paint(path, 2);
    Press(path[0]);
    Move(path[1]);
    Move(path[2]);
    ASSERT_EQ(touch->m_LinesInUse, 2);
    const Vector3 a = At(path[0])->GetTransPosition(), b = At(path[1])->GetTransPosition();
    EXPECT_NEAR(touch->m_ConnectingLines[0]->position().x, (a.x + b.x) / 2, 0.01);
    EXPECT_NEAR(touch->m_ConnectingLines[0]->position().y, (a.y + b.y) / 2, 0.01);  // the stack still creeps a little
    EXPECT_FLOAT_EQ(touch->m_ConnectingLines[0]->position().z, 0.005f);
    EXPECT_FLOAT_EQ(touch->m_ConnectingLines[0]->rotationZ(), -45);
    EXPECT_FLOAT_EQ(touch->m_ConnectingLines[1]->rotationZ(), 45);
    EXPECT_NE(touch->m_LineImages[0]->sprite(), nullptr);
    Release(path[2]);
}

TEST_F(ChainTest, AFastSwipeDoesNotSkipTheCellsItCrosses) {
    Paint({{0, 2}, {1, 2}, {2, 2}, {3, 2}}, 0);
    Press({0, 2});
    Move({3, 2});  // three cells in one frame
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 4u);
    EXPECT_EQ(touch->m_LinesInUse, 3);
    Release({3, 2});
    EXPECT_EQ(Destroyed(), 4);
}

// The driver accepts any number as a pointer position: a far-off one must
// cost a bounded number of probes and leave the board playable.
TEST_F(ChainTest, AFarOffPointerCostsBoundedProbesAndTheBoardStillPlays) {
    const float inf = std::numeric_limits<float>::infinity();
    const Vector2 farOff[] = {{1e9f, 1e9f}, {-1e9f, 5}, {5, -3e38f}, {inf, inf}, {std::nanf(""), 0}};
    for (const Vector2& p : farOff) {
        Paint({{0, 2}, {1, 2}}, 0);
        Press({0, 2});
        engine::Input::QueuePointerMove(p);
        Frames(1);
        EXPECT_GE(touch->m_LastSweepProbes, 1) << p.x << "," << p.y;
        EXPECT_LE(touch->m_LastSweepProbes, TouchManager::kMaxProbes) << p.x << "," << p.y;
        engine::Input::QueuePointer(false, p);
        Frames(1);
        EXPECT_TRUE(ElementGrid::m_SelectedElements.empty());
    }
    Paint({{0, 2}, {1, 2}, {2, 2}}, 0);
    Drag({{0, 2}, {1, 2}, {2, 2}});
    EXPECT_EQ(Destroyed(), 3);
}

TEST_F(ChainTest, ASwipeAcrossOtherColoursEndsTheChain) {
    Paint({{0, 2}, {4, 2}}, 0);
    Press({0, 2});
    Move({4, 2});  // (1,2) is ignored, (2,2) is a jump: the chain ends there
    EXPECT_TRUE(ElementGrid::m_SelectedElements.empty());
    EXPECT_TRUE(touch->m_IsActive);
    EXPECT_FALSE(touch->m_Calculating);
    Release({4, 2});
    EXPECT_EQ(Destroyed(), 0);
}

TEST_F(ChainTest, WithNoTurnsLeftEveryPressEndsAtOnce) {
    touch->SetTurns(0);
    Paint({{0, 0}, {0, 1}, {0, 2}}, 0);
    Drag({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_TRUE(ElementGrid::m_SelectedElements.empty());
    EXPECT_EQ(Destroyed(), 0);
    EXPECT_TRUE(touch->m_IsActive);
    EXPECT_FALSE(touch->TryPlaceConsumable(Screen({3, 3}), 0));
}

TEST_F(ChainTest, AChainTakesOnePowerupAndIgnoresASecond) {
    Paint({{0, 0}, {1, 0}}, 2);
    MakePowerup({2, 0}, 1);
    MakePowerup({3, 0}, 1);
    const int first = At({2, 0})->m_ArrayID;
    Press({0, 0});
    Move({1, 0});
    Move({2, 0});
    Move({3, 0});
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 3u);
    EXPECT_EQ(touch->m_CurrentPowerupID, first);
    Release({3, 0});
    // The powerup is not destroyed with the chain: it waits, live.
    EXPECT_EQ(ElementGrid::m_Powerups, std::vector<int>{first});
    EXPECT_EQ(grid->ElementAt(first)->m_CurAnimationState, MatchThreeElement::POWERUP_ACTIVE);
    EXPECT_TRUE(grid->ElementAt(first)->ValidElement());
    EXPECT_TRUE(grid->m_CanDoPowerups);
}

TEST_F(ChainTest, AConsumableFiresAtOnceWhereItIsDropped) {
    EXPECT_FALSE(touch->TryPlaceConsumable({5, 5}, 3));  // off the board
    MatchThreeElement* target = At({3, 3});
    ASSERT_TRUE(touch->TryPlaceConsumable(Screen({3, 3}), 3));
    EXPECT_FALSE(touch->m_IsActive);
    EXPECT_TRUE(target->m_IsPowerup);
    EXPECT_EQ(target->m_CurAnimationState, MatchThreeElement::DESTROYED);
    EXPECT_EQ(Destroyed(), 9);  // the target and its 3 x 3 block
    EXPECT_TRUE(ElementGrid::m_Powerups.empty());
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

TEST_F(ChainTest, BackingOffAPowerupLetsAnotherOneJoin) {
    Paint({{0, 0}, {1, 0}}, 2);
    MakePowerup({2, 0}, 1);
    MakePowerup({1, 1}, 0);
    const int second = At({1, 1})->m_ArrayID;
    Press({0, 0});
    Move({1, 0});
    Move({2, 0});
    ASSERT_EQ(touch->m_CurrentPowerupID, At({2, 0})->m_ArrayID);
    Move({1, 0});  // back off the first powerup
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 2u);
    EXPECT_EQ(touch->m_CurrentPowerupID, -1);
    Move({1, 1});
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 3u);
    EXPECT_EQ(touch->m_CurrentPowerupID, second);
    Release({1, 1});
    EXPECT_EQ(ElementGrid::m_Powerups, std::vector<int>{second});
}

// Backing off a normal cell keeps the powerup already in the chain, and so
// the one-powerup rule: a second one is still refused. (Backing onto the
// powerup itself would lock it again by touching it: the cell backed onto
// here is a normal one.)
TEST_F(ChainTest, BackingOffANormalCellKeepsThePowerupLock) {
    Paint({{0, 0}, {2, 0}, {2, 1}}, 2);
    MakePowerup({1, 0}, 1);
    MakePowerup({3, 0}, 0);
    const int p = At({1, 0})->m_ArrayID;
    Press({0, 0});
    Move({1, 0});
    Move({2, 0});
    Move({2, 1});
    ASSERT_EQ(ElementGrid::m_SelectedElements.size(), 4u);
    ASSERT_EQ(touch->m_CurrentPowerupID, p);
    Move({2, 0});  // back off the last cell onto a normal one
    ASSERT_EQ(ElementGrid::m_SelectedElements.size(), 3u);
    EXPECT_EQ(touch->m_CurrentPowerupID, p);
    Move({3, 0});  // a second powerup: refused
    EXPECT_EQ(ElementGrid::m_SelectedElements.size(), 3u);
    EXPECT_EQ(touch->m_CurrentPowerupID, p);
    Release({2, 0});
    EXPECT_EQ(ElementGrid::m_Powerups, std::vector<int>{p});
}

// Touching a cell of the chain that is not the one before the last neither
// unwinds nor relinks it: the chain goes on from its end.
TEST_F(ChainTest, TouchingAnEarlierCellOfTheChainChangesNothing) {
    const std::vector<Vector2> path{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}};
    Paint(path, 0);
    Paint({{2, 1}}, 0);
    Press(path[0]);
    for (size_t i = 1; i < path.size(); ++i) Move(path[i]);
    const std::vector<int> chain = ElementGrid::m_SelectedElements;
    ASSERT_EQ(chain.size(), 5u);
    Move({0, 1});
    EXPECT_EQ(ElementGrid::m_SelectedElements, chain);
    EXPECT_EQ(touch->m_LinesInUse, 4);
    EXPECT_EQ(At({1, 1})->m_CurAnimationState, MatchThreeElement::SELECTED);
    Move({2, 1});  // across the last cell to its neighbour
    ASSERT_EQ(ElementGrid::m_SelectedElements.size(), 6u);
    EXPECT_EQ(ElementGrid::m_SelectedElements.back(), At({2, 1})->m_ArrayID);
    EXPECT_EQ(touch->m_LinesInUse, 5);
    Release({2, 1});
    EXPECT_EQ(Destroyed(), 6);
}

// A chain that has used every connecting line ends there by itself and
// resolves what it holds; the cells drawn after it stay on the board.
TEST_F(ChainTest, AChainThatUsesEveryLineEndsByItself) {
    const int lines = static_cast<int>(touch->m_ConnectingLines.size());
    std::vector<Vector2> snake;
    for (int row = 0; static_cast<int>(snake.size()) < lines + 3; ++row)
        for (int i = 0; i < 7 && static_cast<int>(snake.size()) < lines + 3; ++i)
            snake.push_back({static_cast<float>(row % 2 ? 6 - i : i), static_cast<float>(row)});
    Paint(snake, 0);
    std::vector<MatchThreeElement*> beyond;
    for (size_t i = static_cast<size_t>(lines) + 1; i < snake.size(); ++i) beyond.push_back(At(snake[i]));
    Press(snake[0]);
    for (size_t i = 1; i < snake.size(); ++i) Move(snake[i]);
    EXPECT_FALSE(touch->m_Calculating);
    EXPECT_FALSE(touch->m_IsActive);
    EXPECT_EQ(Destroyed(), lines + 1);
    for (MatchThreeElement* e : beyond) EXPECT_FALSE(e->m_HasBeenDestroyed) << e->name();
    Release(snake.back());
}

}  // namespace
}  // namespace boardtest
