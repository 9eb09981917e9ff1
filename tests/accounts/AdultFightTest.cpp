#include "tests/support/BotScript.h"

namespace {

// The bot script plays an adult's fights through the driver of the real game
// and checks the cloud record.
TEST(AdultFight, AWonFightRaisesTheCloudRecordAndNeverLowersIt) {
    testsupport::ExpectBotPasses("tests/accounts/adult_fight_bot.py");
}

}  // namespace
