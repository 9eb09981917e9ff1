/*
 * Converts an account's profile between its cloud record and a UserData object. CreateFromRecord
 * passes each child through AsText, which settles on a text form and bounds it; only the ID is
 * required, while the name and picture may stay unset. ToDictionary goes the other way but writes
 * unset values as empty strings, so a round trip does not keep the difference.
 */
#include "game/accounts/UserData.h"

#include "engine/core/Log.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/RecordText.h"

namespace Zanel::Auth {
namespace {

// A child's value as text: text as it is, a number in its JSON form;
// anything else has no text form.
std::optional<std::string> AsText(const nlohmann::json& v, const char* field) {
    // A number 42 becomes "42" and true becomes "true", while null, arrays and objects give no
    // value.
    std::string raw;
    if (v.is_string()) raw = v.get<std::string>();
    else if (v.is_number() || v.is_boolean()) raw = DumpJson(v);
    else {
        engine::Log::Warning(std::string("UserData: the \"") + field + "\" child is not text; ignored");
        return std::nullopt;
    }
    bool changed = false;
    std::string safe = SafeText(raw, UserData::kMaxTextBytes, &changed);
    // The warning carries the original size but not the text, and the shortened value is still
    // used.
    if (changed)
        engine::Log::Warning(std::string("UserData: the \"") + field + "\" child was cut or had invalid UTF-8 (" +
                             std::to_string(raw.size()) + " bytes)");
    return safe;
}

}  // namespace

std::unique_ptr<UserData> UserData::CreateFromRecord(const nlohmann::json& snapshot) {
    if (snapshot.is_null()) {
        engine::Log::Warning("Null DataSnapshot record in UserData.CreateFromRecord.");
        return nullptr;
    }
    // The contains test has to come first: reading a missing key from a const JSON object is
    // undefined.
    if (!snapshot.is_object() || !snapshot.contains(FirebaseGlobals::m_DBField_ID)) {
        engine::Log::Warning("Invalid record format in UserData.CreateFromRecord.");
        return nullptr;
    }
    std::optional<std::string> id = AsText(snapshot[FirebaseGlobals::m_DBField_ID], "user_id");
    if (!id) {
        engine::Log::Warning("Invalid record format in UserData.CreateFromRecord.");
        return nullptr;
    }
    auto data = std::make_unique<UserData>();
    data->m_UserID = *id;
    // An absent child is skipped silently; one that is present but null or a list also stays
    // unset, with a warning from AsText.
    if (snapshot.contains(FirebaseGlobals::m_DBField_Name))
        data->m_Username = AsText(snapshot[FirebaseGlobals::m_DBField_Name], "username");
    if (snapshot.contains(FirebaseGlobals::m_DBField_Pic))
        data->m_UserPicUrl = AsText(snapshot[FirebaseGlobals::m_DBField_Pic], "picture");
    return data;
}

nlohmann::json UserData::ToDictionary() const {
    return nlohmann::json{{FirebaseGlobals::m_DBField_ID, m_UserID},
                          {FirebaseGlobals::m_DBField_Name, m_Username.value_or("")},
                          {FirebaseGlobals::m_DBField_Pic, m_UserPicUrl.value_or("")}};
}

std::string UserData::ToString() const {
    return "UserID: " + m_UserID + ", Username: " + m_Username.value_or("") + ", Picture: " + m_UserPicUrl.value_or("");
}

}  // namespace Zanel::Auth
