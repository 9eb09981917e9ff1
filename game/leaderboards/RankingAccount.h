#pragma once
#include <functional>
#include <string>

namespace services::backend {
class DatabaseService;
}

// What the ranking screen reads of the signed-in player and of the backend,
// bound by the account system once it has signed the player in. Unbound,
// nobody is signed in: boards cannot be read and the own row shows 0.
// Bound and read on the main thread only.
struct RankingAccount {
    // Lives as long as the account system's services (until exit).
    std::function<services::backend::DatabaseService*()> database;
    // The leaderboard instance URL of a character and world.
    std::function<std::string(int playerID, int campaignID)> dbUrl;
    std::function<std::string()> userID;
    std::function<std::string()> userName;
    std::function<std::string()> userPic;
    // The loaded score record's value, 0 when none is loaded.
    std::function<int(int playerID, int campaignID)> userScore;

    static void Bind(RankingAccount account);
    static const RankingAccount& Bound();

    std::string UserID() const { return userID ? userID() : std::string(); }
    std::string UserName() const { return userName ? userName() : std::string(); }
    std::string UserPic() const { return userPic ? userPic() : std::string(); }
    int UserScore(int playerID, int campaignID) const { return userScore ? userScore(playerID, campaignID) : 0; }
};
