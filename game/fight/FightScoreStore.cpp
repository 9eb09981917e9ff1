#include "game/fight/FightScoreStore.h"

#include "game/foundation/SaveHelper.h"

namespace FightScoreStore {

bool IsPlayerAdult() { return false; }

int GetScore(int playerID, int campaignID) { return SaveHelper::GetScore(playerID, campaignID); }

void SetScore(int playerID, int campaignID, int score) { SaveHelper::SetScore(playerID, campaignID, score); }

}  // namespace FightScoreStore
