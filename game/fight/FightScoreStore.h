#pragma once

// Where the fight keeps the world score: on the device for a player who is
// not of age; for an adult the cloud score record (AuthSystem.GetAdultScore /
// StoreAdultScore: GetUserScore and UpdateUserScore, then the leaderboard),
// or the device's offline record while playing offline.
namespace FightScoreStore {

bool IsPlayerAdult();
// The stored score of a character in a world (0 when absent).
int GetScore(int playerID, int campaignID);
// Writes the score (a cloud entry is never lowered by it).
void SetScore(int playerID, int campaignID, int score);

}  // namespace FightScoreStore
