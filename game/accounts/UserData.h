#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Zanel::Auth {

// The cloud profile of an account: users_data/<user id>.
class UserData {
public:
    // Longest name or picture URL kept from the cloud (bytes).
    static constexpr std::size_t kMaxTextBytes = 512;

    UserData() = default;
    UserData(std::string id, std::string name, std::string pic)
        : m_UserID(std::move(id)), m_Username(std::move(name)), m_UserPicUrl(std::move(pic)) {}

    // Null (with a warning) for a record that is absent, not an object or
    // without a usable "user_id"; a child that is not text is left unset.
    static std::unique_ptr<UserData> CreateFromRecord(const nlohmann::json& snapshot);

    // "user_id", "username", "picture", for the merge write.
    nlohmann::json ToDictionary() const;
    std::string ToString() const;

    std::string m_UserID;
    std::optional<std::string> m_Username;  // unset when the record had none
    std::optional<std::string> m_UserPicUrl;
};

}  // namespace Zanel::Auth
