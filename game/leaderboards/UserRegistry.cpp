#include "game/leaderboards/UserRegistry.h"

#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

UserRegistry::UserRegistry(const std::string& serialized) { Deserialize(serialized); }

UserRegistry::UserRegistry(const LeaderboardProfile& profile, std::int32_t score)
    : m_UserID(profile.m_UserID), m_UserName(profile.m_Username), m_UserPhotoURL(profile.m_UserPicUrl), m_Score(score) {}

UserRegistry::UserRegistry(std::string userID, std::string userName, std::string photoURL, std::int32_t score)
    : m_UserID(std::move(userID)), m_UserName(std::move(userName)), m_UserPhotoURL(std::move(photoURL)), m_Score(score) {}

void UserRegistry::CopyConstructor(const UserRegistry& other) {
    m_UserID = other.m_UserID;
    m_UserName = other.m_UserName;
    m_UserPhotoURL = other.m_UserPhotoURL;
    m_Score = other.m_Score;
}

std::string UserRegistry::Serialize() const {
    // ordered_json keeps the declaration order the stored texts use.
    nlohmann::ordered_json j;
    j["m_UserID"] = m_UserID;
    j["m_UserName"] = m_UserName;
    j["m_UserPhotoURL"] = m_UserPhotoURL;
    j["m_Score"] = m_Score;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

bool TextField(const nlohmann::json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) return true;  // a missing field keeps its default
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

void UserRegistry::Deserialize(const std::string& serialized) {
    const nlohmann::json j = nlohmann::json::parse(serialized, nullptr, false);
    std::string id = m_UserID, name = m_UserName, photo = m_UserPhotoURL;
    std::int32_t score = m_Score;
    bool ok = j.is_object() && TextField(j, "m_UserID", id) && TextField(j, "m_UserName", name) &&
              TextField(j, "m_UserPhotoURL", photo);
    if (ok) {
        if (const auto it = j.find("m_Score"); it != j.end()) {
            if (it->is_number_integer() && it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
                score = static_cast<std::int32_t>(it->get<std::int64_t>());
            else
                ok = false;
        }
    }
    if (!ok) {
        engine::Log::Error("Error: couldnt deserialize User Registry with string: " + serialized);
        return;
    }
    m_UserID = std::move(id);
    m_UserName = std::move(name);
    m_UserPhotoURL = std::move(photo);
    m_Score = score;
}
