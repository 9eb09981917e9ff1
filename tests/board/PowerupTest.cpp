/*
 * Checks which cells each powerup type sweeps and when a live powerup fires. The fixture settles a
 * board and strips it to one colour without powerups, so each test places its own. Sweep tests
 * call EvaluatePowerup directly and read the static selection list. Timed tests run frames
 * instead: a chain or another sweep turns a powerup live, the board refills and settles, and only
 * then does it fire. The static powerup list must be empty once the live ones have fired or been
 * sent back to rest.
 */
#include <algorithm>
#include <set>

#include "engine/core/Time.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class PowerupTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
        ASSERT_TRUE(Settle());
        // Clears whatever the random fill rolled, since a stray powerup inside a swept area would
        // go live and upset the counts.
        for (MatchThreeElement* e : grid->m_Match3Pool) {
            e->m_IsPowerup = false;
            e->m_PowerupType = -1;
            e->m_VisualID = 1;
            e->ChooseElementID();
        }
        ElementGrid::m_SelectedElements.clear();
    }
};

// Types 0, 1, 2 and 3 sweep the row, the column, both, and the surrounding block.
struct SweepCase {
    const char* name;
    int type;
    Vector2 cell;
    std::vector<Vector2> swept;  // in sweep order
};

// skip is the firing powerup's own x, which its sweep does not list.
std::vector<Vector2> Row(float y, float skip) {
    std::vector<Vector2> out;
    for (int x = 0; x < 7; ++x)
        if (x != skip) out.push_back({static_cast<float>(x), y});
    return out;
}
std::vector<Vector2> Column(float x, float skip) {
    std::vector<Vector2> out;
    for (int y = 0; y < 7; ++y)
        if (y != skip) out.push_back({x, static_cast<float>(y)});
    return out;
}
std::vector<Vector2> Block(Vector2 c) {
    std::vector<Vector2> out;
    // With x outside and y inside, the cells come out in pool order, x * 7 + y.
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            const Vector2 p{static_cast<float>(x), static_cast<float>(y)};
            if (!(p == c) && ElementGrid::IsWithinRadialRange(c, p)) out.push_back(p);
        }
    return out;
}
// The row first, then the column, each in pool order.
std::vector<Vector2> Cross(Vector2 c) {
    // Both halves leave out c itself, so Cross({1, 5}) yields 6 + 6 = 12 cells.
    std::vector<Vector2> out = Row(c.y, c.x);
    for (const Vector2& p : Column(c.x, c.y)) out.push_back(p);
    return out;
}

class SweepTest : public PowerupTest, public testing::WithParamInterface<SweepCase> {};

TEST_P(SweepTest, TakesItsAreaInPoolOrderAndRecolours) {
    const SweepCase& c = GetParam();
    MakePowerup(c.cell, c.type);
    MatchThreeElement* p = At(c.cell);
    // The rest of the board has colour 1, so a swept cell showing 2 must have been recoloured.
    p->m_VisualID = 2;
    p->EvaluatePowerup(p->m_ArrayID);
    std::vector<Vector2> swept;
    for (int idx : ElementGrid::m_SelectedElements) {
        swept.push_back(grid->ElementAt(idx)->GetMapPosition());
        EXPECT_EQ(grid->ElementAt(idx)->m_VisualID, 2);
    }
    // Comparing vectors checks the order of the sweep as well as its cells.
    EXPECT_EQ(swept, c.swept);
    EXPECT_TRUE(p->ValidElement());  // firing alone does not destroy
}

INSTANTIATE_TEST_SUITE_P(
    Board, SweepTest,
    testing::Values(SweepCase{"HorizontalRow", 0, {3, 2}, Row(2, 3)}, SweepCase{"VerticalColumn", 1, {3, 2}, Column(3, 2)},
                    SweepCase{"CrossBoth", 2, {1, 5}, Cross({1, 5})}, SweepCase{"RadialCorner", 3, {0, 0}, Block({0, 0})},
                    SweepCase{"RadialEdge", 3, {0, 3}, Block({0, 3})}, SweepCase{"RadialInside", 3, {3, 3}, Block({3, 3})}),
    [](const auto& info) { return std::string(info.param.name); });

// Block builds its expectation with the grid's own IsWithinRadialRange, so a wrong range would go
// unnoticed in the sweep test. These fixed counts check it independently: the corner (0, 0) has
// only (0, 1), (1, 0) and (1, 1) around it.
TEST(RadialRange, CornerEdgeAndInsideBlocks) {
    EXPECT_EQ(Block({0, 0}).size(), 3u);
    EXPECT_EQ(Block({0, 3}).size(), 5u);
    EXPECT_EQ(Block({3, 3}).size(), 8u);
}

TEST_F(PowerupTest, SweepsSkipSelectedInvalidAndLiveElements) {
    MakePowerup({3, 2}, 0);
    MakePowerup({5, 2}, 1);
    At({5, 2})->PowerupLive();
    ElementGrid::m_SelectedElements.push_back(At({1, 2})->m_ArrayID);
    At({6, 2})->HideElement();
    MatchThreeElement* p = At({3, 2});
    p->EvaluatePowerup(p->m_ArrayID);
    // Starts at the second entry because the first is the index of (1, 2) pushed by hand above. Of
    // row 2, cell 3 fires, 1 is already selected, 5 is live and 6 is hidden, which leaves 0, 2 and
    // 4.
    std::set<int> taken(ElementGrid::m_SelectedElements.begin() + 1, ElementGrid::m_SelectedElements.end());
    std::set<int> expected{At({0, 2})->m_ArrayID, At({2, 2})->m_ArrayID, At({4, 2})->m_ArrayID};
    EXPECT_EQ(taken, expected);
}

TEST_F(PowerupTest, ALivePowerupFires1point2SecondsAfterTheBoardSettles) {
    MakePowerup({2, 0}, 0);
    MatchThreeElement* p = At({2, 0});
    Drag({{0, 0}, {1, 0}, {2, 0}});
    // A chain through a powerup makes it live instead of destroying it with the other cells.
    ASSERT_EQ(p->m_CurAnimationState, MatchThreeElement::POWERUP_ACTIVE);
    // Run until the end-of-refill step has handed over to the powerup routine.
    double settledAt = -1;
    for (int i = 0; i < 600 && settledAt < 0; ++i) {
        Frames(1);
        if (!grid->m_DestructionPhase && ElementGrid::m_DestroyElementAtPos.empty() && grid->IsWaitingForFight())
            settledAt = engine::Time::time();
    }
    ASSERT_GE(settledAt, 0);
    double firedAt = -1;
    for (int i = 0; i < 200 && firedAt < 0; ++i) {
        Frames(1);
        if (p->m_CurAnimationState == MatchThreeElement::DESTROYED) firedAt = engine::Time::time();
    }
    ASSERT_GE(firedAt, 0);
    // Both moments are only seen at frame ends, so the 1.2 s delay may measure one frame short or
    // two frames long.
    EXPECT_GE(firedAt - settledAt, 1.2 - 1.0 / 60 - 1e-6);
    EXPECT_LE(firedAt - settledAt, 1.2 + 2.0 / 60);
    // Its sweep took the rest of row 0.
    int destroyed = 0;
    for (MatchThreeElement* e : grid->m_Match3Pool) destroyed += e->m_HasBeenDestroyed && e->m_Initialized;
    // Six swept cells plus the powerup itself. The two cells destroyed by the drag have been
    // refilled by now and no longer count.
    EXPECT_EQ(destroyed, 7);
    EXPECT_TRUE(ElementGrid::m_Powerups.empty());
}

TEST_F(PowerupTest, ADefeatDuringTheExchangeSendsLivePowerupsBackToRest) {
    MakePowerup({2, 0}, 0);
    MatchThreeElement* p = At({2, 0});
    Drag({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(p->m_CurAnimationState, MatchThreeElement::POWERUP_ACTIVE);
    grid->m_CanDoPowerups = false;  // what the fight does when a fighter falls
    // Well beyond the 1.2 s firing delay, so a powerup that was still going to fire would have
    // done so.
    Seconds(3);
    EXPECT_EQ(p->m_CurAnimationState, MatchThreeElement::POWERUP_NORMAL);
    EXPECT_TRUE(p->ValidElement());
    EXPECT_TRUE(ElementGrid::m_Powerups.empty());
    EXPECT_TRUE(grid->IsSettled());
}

TEST_F(PowerupTest, TwoLivePowerupsFireTogetherWithoutSweepingEachOther) {
    MakePowerup({1, 1}, 0);
    MakePowerup({5, 1}, 1);
    MatchThreeElement* q = At({1, 1});
    MatchThreeElement* r = At({5, 1});
    q->PowerupLive();
    r->PowerupLive();
    ElementGrid::m_Powerups = {q->m_ArrayID, r->m_ArrayID};
    // If this were false, the live powerups would go back to rest instead of firing.
    grid->m_CanDoPowerups = true;
    grid->_needToReset = true;  // the next fixed step is an end of refill
    double firedQ = -1, firedR = -1;
    for (int i = 0; i < 120 && (firedQ < 0 || firedR < 0); ++i) {
        Frames(1);
        if (firedQ < 0 && q->m_CurAnimationState == MatchThreeElement::DESTROYED) firedQ = engine::Time::time();
        if (firedR < 0 && r->m_CurAnimationState == MatchThreeElement::DESTROYED) firedR = engine::Time::time();
    }
    ASSERT_GE(firedQ, 0);
    // Exact equality is intended: both must be destroyed within the same frame.
    EXPECT_EQ(firedQ, firedR);
    // Row 1 and column 5 go, the cell in both once.
    std::set<std::pair<float, float>> cells;
    for (MatchThreeElement* e : grid->m_Match3Pool)
        if (e->m_HasBeenDestroyed) cells.insert({e->GetMapPosX(), e->GetMapPosY()});
    // The row and the column cross at (5, 1), where r itself sits, so the total is 7 + 7 - 1 = 13.
    EXPECT_EQ(cells.size(), 7u + 6u);
    for (int x = 0; x < 7; ++x) EXPECT_TRUE(cells.count({static_cast<float>(x), 1.0f}));
    for (int y = 0; y < 7; ++y) EXPECT_TRUE(cells.count({5.0f, static_cast<float>(y)}));
    EXPECT_TRUE(ElementGrid::m_Powerups.empty());
}

TEST_F(PowerupTest, ASweptPowerupAtRestTurnsLiveAndFiresAfterTheNextSettle) {
    MakePowerup({2, 0}, 0);
    MakePowerup({5, 0}, 1);
    MatchThreeElement* second = At({5, 0});
    Drag({{0, 0}, {1, 0}, {2, 0}});
    bool wentLive = false;
    for (int i = 0; i < 600 && second->m_CurAnimationState != MatchThreeElement::DESTROYED; ++i) {
        Frames(1);
        // The live state is only passed through on the way to DESTROYED, so it is latched frame by
        // frame.
        wentLive = wentLive || second->m_CurAnimationState == MatchThreeElement::POWERUP_ACTIVE;
    }
    EXPECT_TRUE(wentLive);
    EXPECT_EQ(second->m_CurAnimationState, MatchThreeElement::DESTROYED);
}

}  // namespace
}  // namespace boardtest
