#pragma once
#include <optional>

#include <nlohmann/json.hpp>

#include "game/leaderboards/UserRegistry.h"

// Entries a board keeps.
inline constexpr int MAX_SCORES_PER_LEADERBOARD = 5;

// The read-modify-write of one board ("users_scores": a list of entry texts,
// lowest score first): the player's entry is updated, appended while the
// board has room, or replaces the lowest entry it beats; nullopt when it
// beats nothing on a full board. Depends only on its arguments, so the
// database may run it again on a fresher value; writes nothing but log lines.
std::optional<nlohmann::json> LeaderboardTransaction(const nlohmann::json& current, int score,
                                                     const LeaderboardProfile& profile);
