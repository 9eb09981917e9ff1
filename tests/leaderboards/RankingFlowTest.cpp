#include "tests/support/BotScript.h"

namespace {

// The bot script plays a won round of an adult against a preloaded board
// through the driver of the real game, then reads the board on the map's
// ranking panel.
TEST(RankingFlow, AWonRoundTakesTheLowestPlaceOfAFullBoardAndLeadsTheRanking) {
    testsupport::ExpectBotPasses("tests/leaderboards/ranking_flow_bot.py");
}

}  // namespace
