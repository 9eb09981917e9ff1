#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace Zanel::Auth {

// The cloud score record of an account: per character, the world scores
// (index = campaign id). Its JSON form is what users_scores/<id>/score holds:
// {"m_Score_Kesto":[..5..],"m_Score_Lumbo":[..5..]}.
class UserScore {
public:
    static constexpr int WORLD_COUNT = 5;
    // A longer score text is not parsed (it reads as all zeros).
    static constexpr std::size_t kMaxJsonBytes = 16 * 1024;

    UserScore() = default;
    explicit UserScore(const std::string& json) { Deserialize(json); }

    // Null (with a warning) when the record is absent or has no "score"
    // child; a score text that does not parse gives all zeros (with a warning).
    static std::unique_ptr<UserScore> CreateFromRecord(const nlohmann::json& snapshot);

    // Any failure (not JSON, not an object, an array entry that is not a
    // 32-bit integer, a text too long) leaves both arrays all zeros. Missing
    // arrays stay zero; longer arrays are cut, shorter ones padded with zeros.
    // Returns whether the text parsed.
    bool Deserialize(const std::string& json);
    std::string Serialize() const;

    void CopyConstructor(const UserScore* origin);
    void SetScore(int _score, int _playerID, int _campaignID);
    int GetScore(int _playerID, int _campaignID) const;

    // Each entry becomes the larger of this record's and the other's.
    // Returns whether anything grew.
    bool MergeMax(const UserScore& other);
    bool IsAllZero() const;

    std::array<std::int32_t, WORLD_COUNT> m_Score_Kesto{};
    std::array<std::int32_t, WORLD_COUNT> m_Score_Lumbo{};
};

}  // namespace Zanel::Auth
