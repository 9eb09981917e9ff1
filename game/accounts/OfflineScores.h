#pragma once
#include <optional>
#include <string>

#include "game/accounts/UserScore.h"

namespace Zanel::Auth {

// The scores an adult earned while playing offline, kept on the device
// (preference "OfflineScores", a score record's JSON) until the cloud has
// acknowledged a record at least as high. An adult's fight writes here first
// even online, in the frame that stores the round's progress, so a kill
// leaves both or neither.
class OfflineScores {
public:
    OfflineScores() = delete;
    static constexpr const char* kKey = "OfflineScores";

    static std::optional<UserScore> Get();
    // Keeps the larger of the stored and the new value.
    static void Record(int score, int playerID, int campaignID);
    static int GetScore(int playerID, int campaignID);
    static void Clear();
    // Forgets the device's record once `cloudRecord` (a score text the cloud
    // acknowledged holding) is at least as high in every entry.
    static void ForgetIfCoveredBy(const std::string& cloudRecord);
};

}  // namespace Zanel::Auth
