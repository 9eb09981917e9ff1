#pragma once

// Where the fight keeps the world score. Accounts do not exist yet, so every
// player takes the path of a player who is not of age: the score lives on
// the device. When the account system lands, IsPlayerAdult() answers
// AuthSystem.m_IsAdult and the adult branch of GetScore / SetScore uses the
// cloud record (FirebaseUserConnection.GetUserScore / UpdateUserScore, then
// AddScoreToLeaderboards) — this file is the only place to change.
namespace FightScoreStore {

bool IsPlayerAdult();
// The stored score of a character in a world (0 when absent).
int GetScore(int playerID, int campaignID);
// Writes the score unchanged (no comparison with the stored one).
void SetScore(int playerID, int campaignID, int score);

}  // namespace FightScoreStore
