// The idle hint and the first world's tutorial hand never show together.
#include "engine/ui/Canvas.h"
#include "game/board/BoardHint.h"
#include "game/board/TutorialHand.h"
#include "game/fight/FightManager.h"
#include "game/flow/HudManager.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class HintAndTutorial : public BoardFixture {};

TEST_F(HintAndTutorial, TheHintWaitsWhileTheHandTracesAndComesAfterTheTutorialChain) {
    BuildMatchInPlace(0);
    FightManager* fight = FightManager::Instance();
    TutorialHand* hand = grid->m_Hand;
    BoardHint* hint = BoardHint::Instance();
    ASSERT_NE(hint, nullptr);
    ASSERT_FALSE(hand->m_Elements.empty());
    // The first lesson's panel closes: the hand counts down, then traces its path.
    hud->CloseTuto(true);
    ASSERT_TRUE(hand->m_TutoActive);
    ASSERT_TRUE(PlayerTurn());
    Seconds(12);
    ASSERT_TRUE(hand->m_TutoActive);
    EXPECT_FALSE(hand->m_Positions.empty()) << "the hand is tracing";
    EXPECT_TRUE(grid->WaitsForPlayer());
    EXPECT_TRUE(hint->Cells().empty()) << "a hint over the tutorial's trace";

    // The player draws a chain: the tutorial ends and the usual idle wait starts.
    const int colour = (fight->m_EnemyNumberCombo + 1) % 4;
    Paint({{0, 0}, {1, 0}, {2, 0}}, colour);
    Drag({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(hand->m_TutoActive);
    // A later lesson's panel, if one opens, is closed as the player would.
    for (int i = 0; i < 3 && !PlayerTurn(3); ++i)
        if (hud->m_TutoCanvas && hud->m_TutoCanvas->enabled()) hud->CloseTuto(false);
    ASSERT_TRUE(PlayerTurn());
    Seconds(4);
    EXPECT_TRUE(hint->Cells().empty());
    Seconds(1.5f);
    EXPECT_FALSE(hint->Cells().empty()) << "no hint once the tutorial is over";
}

}  // namespace
}  // namespace boardtest
