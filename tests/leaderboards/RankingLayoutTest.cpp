// Where the ranking's texts sit: the own score inside its row's rim, the
// empty board's message where the best score would be.
#include "engine/ui/UI.h"
#include "game/leaderboards/RankingElement.h"
#include "game/leaderboards/RankingUIController.h"
#include "tests/leaderboards/RankingFixture.h"

namespace leaderboards_test {
namespace {

engine::ui::Rect RectOf(const engine::Component* c) {
    return static_cast<const engine::ui::RectTransform*>(c->transform())->ScreenRect();
}

TEST_F(RankingTest, TheOwnScoreKeepsInsideItsRowAndTheEmptyMessageTakesTheFirstRow) {
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    ASSERT_TRUE(p.view->m_Obj_EmptyHint->activeSelf());
    const engine::ui::Rect own = RectOf(p.view->userRegistry);
    const engine::ui::Rect score = RectOf(p.view->userRegistry->m_Score_Text);
    // The rim is a few units wide on each side; 540 px wide is 1.69 px a unit.
    EXPECT_LE(score.x + score.width, own.x + own.width - 8 * 1.69f);
    const engine::ui::Rect first = RectOf(p.view->rankingElements.front());
    const engine::ui::Rect hint = static_cast<engine::ui::RectTransform*>(p.view->m_Obj_EmptyHint->transform())->ScreenRect();
    EXPECT_NEAR(hint.center().y, first.center().y, 1);
}

}  // namespace
}  // namespace leaderboards_test
