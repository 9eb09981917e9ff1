/*
 * Takes the database addresses from the configuration and builds the address of the leaderboard
 * for one character and world.
 */
#include "game/accounts/FirebaseGlobals.h"

#include "services/backend/BackendServices.h"

namespace Zanel::Auth {

void FirebaseGlobals::Configure(const nlohmann::json& config) {
    m_DBUrl = services::backend::BackendServices::DatabaseUrl(config);
    m_DBUrl_LB = services::backend::BackendServices::LeaderboardUrlPattern(config);
}

std::string FirebaseGlobals::FormatLeaderboardUrl(const std::string& pattern, int _playerID, int _campaignID) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += GerCharName(_playerID);
            i += 2;
        } else if (pattern.compare(i, 3, "{1}") == 0) {
            // Campaigns count from 0 in the code and from 1 in the address: player 0 and campaign
            // 2 turn lb_{0}_{1} into lb_kesto_3.
            out += std::to_string(_campaignID + 1);
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace Zanel::Auth
