#pragma once
#include <optional>

#include "game/accounts/UserScore.h"

namespace Zanel::Auth {

// The scores an adult earned while playing offline, kept on the device
// (preference "OfflineScores", a score record's JSON) until a signed-in
// start has merged them into the cloud record.
class OfflineScores {
public:
    OfflineScores() = delete;
    static constexpr const char* kKey = "OfflineScores";

    static std::optional<UserScore> Get();
    // Keeps the larger of the stored and the new value.
    static void Record(int score, int playerID, int campaignID);
    static int GetScore(int playerID, int campaignID);
    static void Clear();
};

}  // namespace Zanel::Auth
