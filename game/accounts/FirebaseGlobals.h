#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace Zanel::Auth {

// The main database's layout and the URL settings of the accounts and
// leaderboard code.
class FirebaseGlobals {
public:
    FirebaseGlobals() = delete;

    // Reads database.url and database.leaderboardUrl (defaults below).
    static void Configure(const nlohmann::json& config);

    // The backend's defaults (BackendServices::kDefault...).
    static constexpr const char* kDefaultDBUrl = "http://127.0.0.1:9000/main";
    static constexpr const char* kDefaultDBUrlLB = "http://127.0.0.1:9000/lb_{0}_{1}";

    static inline std::string m_DBUrl = kDefaultDBUrl;
    static inline const std::string m_DBRoot_Data = "users_data";
    static inline const std::string m_DBRoot_Score = "users_scores";
    static inline const std::string m_DBField_Name = "username";
    static inline const std::string m_DBField_ID = "user_id";
    static inline const std::string m_DBField_Pic = "picture";
    static inline const std::string m_DBField_Score = "score";
    static inline const std::string m_DBField_DeprecatedScore = "deprecated_score";
    static inline const std::string m_DBField_DeprecatedID = "deprecated_id";
    static constexpr int MAX_SCORES_PER_LEADERBOARD = 5;
    static constexpr int MAX_WORLD_COUNT = 5;
    static inline std::string m_DBUrl_LB = kDefaultDBUrlLB;
    static inline const std::string m_CharName0 = "kesto";
    static inline const std::string m_CharName1 = "lumbo";
    static inline const std::string m_NONAME;
    static inline const std::string m_NOPIC;
    static inline const std::string m_NOSCORE;

    static const std::string& GerCharName(int _playerID) { return _playerID == 0 ? m_CharName0 : m_CharName1; }
    // The pattern with {0} = the character's database name and {1} = world number.
    static std::string FormatLeaderboardUrl(const std::string& pattern, int _playerID, int _campaignID);
};

}  // namespace Zanel::Auth
