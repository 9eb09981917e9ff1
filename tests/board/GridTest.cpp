/*
 * Runs the board grid inside the engine runtime and checks how cells are drawn, filled, destroyed
 * and refilled. Most tests build a board, let it settle, change some cells and let it settle
 * again, then compare each column's elements with their map rows. Resolve stands in for a player's
 * chain: it fills the selection list and hands it straight to the grid. That list, the destroy
 * lists and the powerup list are static members of ElementGrid, so they are shared by whichever
 * boards the process creates.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "game/board/TutorialHand.h"
#include "game/flow/SceneSelector.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

// Destroys the listed cells as a resolution does, bypassing chain input.
void Resolve(ElementGrid* grid, const std::vector<MatchThreeElement*>& elements) {
    // The list is static, so indices left by an earlier chain would otherwise be destroyed along
    // with these.
    ElementGrid::m_SelectedElements.clear();
    for (MatchThreeElement* e : elements) ElementGrid::m_SelectedElements.push_back(e->m_ArrayID);
    // The first element's colour stands for the whole chain, so the list must not be empty.
    grid->TryDestroyElements(false, elements.front()->m_VisualID, false);
}

TEST(ColourDraw, TwoColoursSpreadByAdaptiveWeights) {
    engine::Runtime rt;
    auto* grid = engine::GameObject::Create("Grid")->AddComponent<ElementGrid>();
    int firstIsA = 0;
    constexpr int kTrials = 2000;
    for (int seed = 1; seed <= kTrials; ++seed) {
        engine::Random::InitState(static_cast<std::uint32_t>(seed));
        // Drawing changes the weights, so each trial starts again from an even pair.
        grid->m_ElementWeights = {1, 1};
        const int first = grid->GetVisualIndex();
        if (first == 0) ++firstIsA;
        // The drawn colour drops to 0, the other rises to 2: the next draw is certain.
        EXPECT_EQ(grid->m_ElementWeights, (std::vector<int>{first == 0 ? 0 : 2, first == 0 ? 2 : 0}));
        // With weights {0, 2} only colour 1 can come out, and with {2, 0} only colour 0, which is
        // 1 - first in both cases.
        EXPECT_EQ(grid->GetVisualIndex(), 1 - first);
    }
    // For 2000 fair draws the standard deviation of the share is about 0.011, so 0.04 is over
    // three of them. The seeds are fixed, which makes the result repeatable.
    EXPECT_NEAR(static_cast<double>(firstIsA) / kTrials, 0.5, 0.04);
}

TEST_F(BoardFixture, InitialFillSettlesEveryColumnAtItsMapRows) {
    Build();
    ASSERT_TRUE(Settle());
    ExpectColumnsInMapOrder();
    for (int c = 0; c < 7; ++c) {
        const std::vector<MatchThreeElement*> column = Column(c);
        for (size_t r = 0; r < column.size(); ++r) {
            SCOPED_TRACE("column " + std::to_string(c) + " row " + std::to_string(r));
            EXPECT_NEAR(column[r]->transform()->localPosition().x, grid->m_ElementLocalPosX[static_cast<size_t>(c)], 1e-3);
            // Pool index c * rows + r, as the fill hands them out.
            EXPECT_EQ(column[r]->m_ArrayID, c * 7 + static_cast<int>(r));
        }
    }
}

TEST_F(BoardFixture, ForcedCellsTakeThePlayerColourAndTheDiagonalOneIsAPowerup) {
    auto* selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
    // The player id is also the colour index expected on the forced cells below.
    selector->m_PlayerID = 1;
    Build(false);
    // Checked straight after the fill: from the next frame a powerup shows the chain colour.
    grid->InitializeGrid(7, 7, {0, 1, 2, 3});
    // Counted over the whole pool, so a powerup rolled on an unforced cell would also push the
    // total past 1.
    int powerups = 0;
    for (MatchThreeElement* e : grid->m_Match3Pool) {
        const Vector2 p = e->GetMapPosition();
        if (grid->IsForcedElement(p)) {
            EXPECT_EQ(e->m_VisualID, 1) << p.x << "," << p.y;
            EXPECT_EQ(e->m_IsPowerup, p.x == p.y) << p.x << "," << p.y;
        }
        powerups += e->m_IsPowerup;
    }
    EXPECT_EQ(powerups, 1);
    ASSERT_NE(At({3, 3}), nullptr);
    EXPECT_EQ(At({3, 3})->m_CurAnimationState, MatchThreeElement::POWERUP_NORMAL);
}

TEST_F(BoardFixture, TheAdvertBoostRaisesThePowerupRatesBeforeTheFill) {
    auto* selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
    // Must be set before Build, because the rates are expected to be raised by the time the board
    // exists.
    selector->PowerUpsAds = true;
    Build();
    EXPECT_FLOAT_EQ(grid->m_NormalPowerupRate, 0.1f);
    EXPECT_FLOAT_EQ(grid->m_HighPowerupRate, 0.1f);
    // Ends the boost. The two rates are equal while boosted but return to different base values,
    // so both are checked.
    grid->NormalizePowerUpRate();
    EXPECT_FLOAT_EQ(grid->m_NormalPowerupRate, 0.01f);
    EXPECT_FLOAT_EQ(grid->m_HighPowerupRate, 0.05f);
}

// What the scene data says about pool element 21. A type of -1 goes with no powerup.
struct Element21Case {
    const char* name;
    bool sceneFlag;
    int sceneType;
};

class Element21Test : public BoardFixture, public testing::WithParamInterface<Element21Case> {};

TEST_P(Element21Test, KeepsItsSceneFlagThroughTheFillAndIsRolledAfter) {
    data.normalPowerupRate = 1000;  // every roll comes out a powerup
    data.element21IsPowerup = GetParam().sceneFlag;
    data.element21PowerupType = GetParam().sceneType;
    // Forced cells get their powerup state from their position rather than from a roll, so they
    // are removed to leave the other elements to the rates.
    data.forcedElements.clear();
    Build();
    // Index 21 is column 3, row 0, since 3 * 7 + 0 = 21.
    MatchThreeElement* e21 = grid->ElementAt(21);
    EXPECT_EQ(e21->m_IsPowerup, GetParam().sceneFlag);
    EXPECT_EQ(e21->m_PowerupType, GetParam().sceneFlag ? GetParam().sceneType : -1);
    int others = 0;
    for (MatchThreeElement* e : grid->m_Match3Pool) others += e != e21 && e->m_IsPowerup;
    // There are 49 - 1 = 48 other elements, so the bound tolerates four without a powerup.
    EXPECT_GE(others, 44);  // the rolls themselves really do make powerups
    // A refill of element 21 is rolled like any other.
    e21->HideElement();
    grid->GenerateElement(false, e21->GetMapPosition(), {0, 6.5f, -1}, 21, -1, false);
    // In the Normal case the fill left this flag false, so only the new roll can have set it.
    EXPECT_TRUE(e21->m_IsPowerup);
}

INSTANTIATE_TEST_SUITE_P(Fill, Element21Test,
                         testing::Values(Element21Case{"Normal", false, -1}, Element21Case{"Cross", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFixture, RefillsOfOneColumnGetTheNextRowsAndStackedDropHeights) {
    Build();
    ASSERT_TRUE(Settle());
    Paint({{2, 1}, {2, 3}, {2, 5}}, 0);
    // The pointers are taken before Resolve, because the map rows shift afterwards and At would
    // then find other elements.
    std::vector<MatchThreeElement*> gone{At({2, 1}), At({2, 3}), At({2, 5})};
    MatchThreeElement* top = At({2, 6});
    // Row 4 has rows 1 and 3 destroyed below it and ends at 4 - 2 = 2. Row 6 loses all three and
    // ends at 6 - 3 = 3.
    MatchThreeElement* middle = At({2, 4});
    Resolve(grid, gone);
    // Step fixed step by fixed step and note where each refill is placed.
    std::map<int, float> dropY;
    // The cap of 200 steps is 4 s of game time, so a missing refill fails the size check below
    // instead of looping forever.
    for (int i = 0; i < 200 && dropY.size() < 3; ++i) {
        rt->Frame(0.02f);
        // A destroyed pool element becomes valid again when it is reused as a refill. Only its
        // first height is kept, before it falls any further.
        for (MatchThreeElement* e : gone)
            if (e->ValidElement() && !dropY.count(e->m_ArrayID)) dropY[e->m_ArrayID] = e->transform()->localPosition().y;
    }
    ASSERT_EQ(dropY.size(), 3u);
    // The survivors moved down in the map by the cells destroyed below them.
    EXPECT_EQ(middle->GetMapPosY(), 2);
    EXPECT_EQ(top->GetMapPosY(), 3);
    std::vector<std::pair<float, float>> rowsAndHeights;
    for (MatchThreeElement* e : gone) rowsAndHeights.push_back({e->GetMapPosY(), dropY[e->m_ArrayID]});
    // Sorting by row keeps the check independent of which pool element was given which row.
    std::sort(rowsAndHeights.begin(), rowsAndHeights.end());
    // Each pair is a map row and its drop height. Four survivors fill rows 0 to 3, so the refills
    // take 4, 5 and 6, each dropped one unit above the last.
    const float expected[3][2] = {{4, 6.5f}, {5, 7.5f}, {6, 8.5f}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rowsAndHeights[static_cast<size_t>(k)].first, expected[k][0]);
        EXPECT_NEAR(rowsAndHeights[static_cast<size_t>(k)].second, expected[k][1], 0.02f);
    }
    ASSERT_TRUE(Settle());
    ExpectColumnsInMapOrder();
}

// Each refill stacks its drops from the bottom drop height again: the
// heights of one refill must not carry over into the next.
TEST_F(BoardFixture, AColumnRefilledTwiceInARowStartsEachRefillAtTheBottomHeight) {
    Build();
    ASSERT_TRUE(Settle());
    for (int refill = 0; refill < 2; ++refill) {
        SCOPED_TRACE("refill " + std::to_string(refill));
        Paint({{2, 0}, {2, 2}, {2, 4}}, 0);
        // Looked up again in each round, because the first refill moves the survivors from rows 1,
        // 3, 5 and 6 down to rows 0 to 3.
        const std::vector<MatchThreeElement*> gone{At({2, 0}), At({2, 2}), At({2, 4})};
        Resolve(grid, gone);
        std::map<int, float> dropY;  // where each refill first appears
        for (int i = 0; i < 200 && dropY.size() < gone.size(); ++i) {
            rt->Frame(0.02f);
            for (MatchThreeElement* e : gone)
                if (e->ValidElement() && !dropY.count(e->m_ArrayID)) dropY[e->m_ArrayID] = e->transform()->localPosition().y;
        }
        ASSERT_EQ(dropY.size(), 3u);
        std::vector<float> heights;
        for (const auto& [id, y] : dropY) heights.push_back(y);
        std::sort(heights.begin(), heights.end());
        // Both rounds expect 6.5, 7.5 and 8.5. Heights carried over from the first round would
        // make the second start at 9.5.
        for (size_t k = 0; k < heights.size(); ++k) EXPECT_NEAR(heights[k], 6.5f + static_cast<float>(k), 0.02f);
        ASSERT_TRUE(Settle());
    }
    ExpectColumnsInMapOrder();
}

// Selects which part of the first element's identity the second one borrows before it is reported.
struct ListingCase {
    const char* name;
    bool samePosition;
    bool sameIndex;
};

class ListingTest : public BoardFixture, public testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTest, AnElementListedTwiceIsRefilledOnce) {
    Build();
    MatchThreeElement* a = At({1, 1});
    MatchThreeElement* b = At({4, 4});
    a->TerminateElement();
    // A second report of the same cell, the same element, or both.
    const Vector2 keepPos = b->GetMapPosition();
    const int keepIdx = b->m_ArrayID;
    // Unchanged, the two differ in both respects: cell (1, 1) with index 8 and cell (4, 4) with
    // index 32.
    if (GetParam().samePosition) b->SetMapPosition(a->GetMapPosition());
    if (GetParam().sameIndex) b->m_ArrayID = a->m_ArrayID;
    b->TerminateElement();
    b->SetMapPosition(keepPos);
    b->m_ArrayID = keepIdx;
    // Two reports leave one entry in each list, so a match on position or index alone is enough to
    // drop the second one.
    EXPECT_EQ(ElementGrid::m_DestroyElementAtPos.size(), 1u);
    EXPECT_EQ(ElementGrid::m_IdOfElementsToDestroy.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Refill, ListingTest,
                         testing::Values(ListingCase{"SamePosition", true, false}, ListingCase{"SameIndex", false, true},
                                         ListingCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFixture, ANewBoardStartsWithEmptyClassWideLists) {
    // Leftovers are planted as if by an earlier board. Cell (3, 3) and index 24 name the same
    // element, as 3 * 7 + 3 = 24.
    ElementGrid::m_DestroyElementAtPos.push_back({3, 3});
    ElementGrid::m_IdOfElementsToDestroy.push_back(24);
    ElementGrid::m_SelectedElements.push_back(5);
    ElementGrid::m_Powerups.push_back(6);
    Build();
    EXPECT_TRUE(ElementGrid::m_DestroyElementAtPos.empty());
    EXPECT_TRUE(ElementGrid::m_IdOfElementsToDestroy.empty());
    EXPECT_TRUE(ElementGrid::m_SelectedElements.empty());
    EXPECT_TRUE(ElementGrid::m_Powerups.empty());
}

TEST_F(BoardFixture, AChainDrawnWhileTheFillFallsStillSettlesAtTheMapRows) {
    Build();
    Frames(2);  // every element is still high above the floor
    Paint({{0, 1}, {1, 1}, {1, 0}}, 3);
    Drag({{0, 1}, {1, 1}, {1, 0}});
    int destroyed = 0;
    for (MatchThreeElement* e : grid->m_Match3Pool) destroyed += e->m_HasBeenDestroyed;
    // Confirms that the chain was accepted in mid-air. Without it, the settle check below would
    // pass on an untouched board.
    ASSERT_EQ(destroyed, 3);
    ASSERT_TRUE(Settle());
    ExpectColumnsInMapOrder();
}

TEST_F(BoardFixture, ElementsAsleepAboveADestroyedCellFallIntoIt) {
    Build();
    ASSERT_TRUE(Settle());
    Seconds(3);
    // Establishes the precondition: the top body really is asleep, so it has to be woken once its
    // support is gone.
    ASSERT_TRUE(At({0, 6})->m_Rigidbody2D->IsSleeping());
    Resolve(grid, {At({0, 0}), At({0, 1}), At({0, 2})});
    ASSERT_TRUE(Settle());
    ExpectColumnsInMapOrder();
    // The world height, -4.035, is checked as well as the map row, because a body that stayed
    // asleep would still hang at its old height.
    EXPECT_NEAR(At({0, 0})->GetTransformPosY(), -4.3f + 0.265f, 0.02f);
}

TEST_F(BoardFixture, PausingPutsFallingElementsToSleepUntilWoken) {
    Build();
    Frames(10);  // the fill is in the air
    MatchThreeElement* e = At({0, 6});
    const float y = e->GetTransformPosY();
    grid->PauseElements(true);
    Frames(30);
    // Compared with the height read before the pause, so even a slow drift over the 30 frames
    // would show.
    EXPECT_FLOAT_EQ(e->GetTransformPosY(), y);
    grid->PauseElements(false);
    Frames(5);
    EXPECT_LT(e->GetTransformPosY(), y);
}

TEST_F(BoardFixture, TutorialHandTakesThePathWhenItsCountdownEnds) {
    Build();
    TutorialHand* hand = grid->m_Hand;
    ASSERT_EQ(hand->m_Elements.size(), 5u);
    grid->BeginHandCountdown();
    ASSERT_TRUE(Settle());
    Seconds(3.2f);  // the countdown ends after the board has settled
    ASSERT_EQ(hand->m_Positions.size(), 5u);
    const Vector2 forced[5] = {{1, 3}, {2, 3}, {3, 3}, {3, 2}, {4, 1}};
    // The path is compared with the settled elements, so positions captured while the fill was
    // still falling would not match.
    for (int i = 0; i < 5; ++i) {
        const Vector3 p = At(forced[i])->GetTransPosition();
        EXPECT_NEAR(hand->m_Positions[static_cast<size_t>(i)].x, p.x, 1e-3);
        EXPECT_NEAR(hand->m_Positions[static_cast<size_t>(i)].y, p.y, 1e-3);
    }
    // ShowLine hides the trail only while the hand runs; a resolved chain ends it.
    hand->ShowLine(false);
    EXPECT_EQ(hand->m_TrailMaterial->color().a, 0);
    Resolve(grid, {At({0, 0}), At({0, 1}), At({0, 2})});
    EXPECT_FALSE(hand->m_TutoActive);
    // The hand has ended, so this call must leave the alpha at the 0 set earlier.
    hand->ShowLine(true);
    EXPECT_EQ(hand->m_TrailMaterial->color().a, 0);
}

}  // namespace
}  // namespace boardtest
