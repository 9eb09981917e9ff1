#pragma once
#include <cstdint>
#include <string>

// What an entry copies from the signed-in player's profile (the cloud
// profile's m_UserID, m_Username and m_UserPicUrl).
struct LeaderboardProfile {
    std::string m_UserID;
    std::string m_Username;
    std::string m_UserPicUrl;
};

// One leaderboard entry, stored as its compact JSON text:
// {"m_UserID":"u1","m_UserName":"Ana","m_UserPhotoURL":"","m_Score":1200}
class UserRegistry {
public:
    std::string m_UserID;
    std::string m_UserName;
    std::string m_UserPhotoURL;
    std::int32_t m_Score = 0;

    UserRegistry() = default;
    explicit UserRegistry(const std::string& serialized);
    UserRegistry(const LeaderboardProfile& profile, std::int32_t score);
    UserRegistry(std::string userID, std::string userName, std::string photoURL, std::int32_t score);

    void CopyConstructor(const UserRegistry& other);
    std::string Serialize() const;
    // Leaves the fields as they were (and logs) when the text is not an entry.
    void Deserialize(const std::string& serialized);
};
