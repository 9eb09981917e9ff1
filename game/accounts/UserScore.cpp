/*
 * Holds two rows of scores per world, one for player 0 and one for any other player ID, and moves
 * them to and from JSON. Reading is all or nothing: Deserialize fills a separate record and falls
 * back to zeros if any part is bad. CreateFromRecord builds on it, so a damaged score text still
 * yields a usable record, while a missing score field yields null. MergeMax joins two records by
 * keeping the larger value of each world.
 */
#include "game/accounts/UserScore.h"

#include <limits>

#include "engine/core/Log.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/RecordText.h"

namespace Zanel::Auth {
namespace {

constexpr const char* kKesto = "m_Score_Kesto";
constexpr const char* kLumbo = "m_Score_Lumbo";

bool ReadArray(const nlohmann::json& obj, const char* name, std::array<std::int32_t, UserScore::WORLD_COUNT>& out) {
    auto it = obj.find(name);
    // A missing or null array is accepted and leaves the output as it was.
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_array()) return false;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& v = (*it)[i];
        if (!v.is_number_integer()) return false;
        // Unsigned values need their own check: read as a signed 64-bit number,
        // 18446744073709551615 would turn into -1 and pass the range test.
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        } else {
            const auto x = v.get<std::int64_t>();
            if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) return false;
        }
        // Entries beyond the last world are dropped, but only after the checks above, so a bad one
        // there still rejects the record.
        if (i < out.size()) out[i] = v.get<std::int32_t>();
    }
    return true;
}

}  // namespace

std::unique_ptr<UserScore> UserScore::CreateFromRecord(const nlohmann::json& snapshot) {
    if (snapshot.is_null()) {
        engine::Log::Warning("Null DataSnapshot record in UserScore.CreateScoreFromRecord.");
        return nullptr;
    }
    if (!snapshot.is_object() || !snapshot.contains(FirebaseGlobals::m_DBField_Score)) {
        engine::Log::Warning("Invalid record format in UserScore.CreateScoreFromRecord.");
        return nullptr;
    }
    const nlohmann::json& child = snapshot[FirebaseGlobals::m_DBField_Score];
    // A child stored as an object rather than text is turned back into JSON and parsed the same
    // way. A null child becomes "null", which is no object and so reads as zeros.
    const std::string text = child.is_string() ? child.get<std::string>() : DumpJson(child);
    engine::Log::Info("Score Read: " + SafeText(text, 300));
    auto score = std::make_unique<UserScore>();
    if (!score->Deserialize(text))
        engine::Log::Warning("UserScore: the stored score text is not a valid record (" + std::to_string(text.size()) +
                             " bytes); read as all zeros");
    return score;
}

bool UserScore::Deserialize(const std::string& json) {
    // With a good first array and a bad second one, the first has already been filled in here;
    // working on a separate record lets it be thrown away.
    UserScore parsed;
    // The size is checked before parsing, so an oversized text is never parsed.
    bool ok = json.size() <= kMaxJsonBytes;
    if (ok) {
        // The false argument turns parse exceptions off; bad syntax gives a discarded value
        // instead.
        nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
        ok = !j.is_discarded() && j.is_object() && ReadArray(j, kKesto, parsed.m_Score_Kesto) &&
             ReadArray(j, kLumbo, parsed.m_Score_Lumbo);
    }
    if (!ok) parsed = UserScore{};
    m_Score_Kesto = {};
    m_Score_Lumbo = {};
    CopyConstructor(&parsed);
    return ok;
}

std::string UserScore::Serialize() const {
    // Keys are written in insertion order. Reading finds them by name and does not depend on it.
    nlohmann::ordered_json j;
    j[kKesto] = m_Score_Kesto;
    j[kLumbo] = m_Score_Lumbo;
    return j.dump();
}

void UserScore::CopyConstructor(const UserScore* origin) {
    if (!origin) return;
    m_Score_Kesto = origin->m_Score_Kesto;
    m_Score_Lumbo = origin->m_Score_Lumbo;
}

void UserScore::SetScore(int _score, int _playerID, int _campaignID) {
    auto& a = _playerID != 0 ? m_Score_Lumbo : m_Score_Kesto;
    // A campaign outside the range is ignored without notice. A smaller score overwrites a larger
    // one here, so keeping the best is up to the caller, as OfflineScores::Record does.
    if (_campaignID >= 0 && _campaignID < WORLD_COUNT) a[static_cast<std::size_t>(_campaignID)] = _score;
}

int UserScore::GetScore(int _playerID, int _campaignID) const {
    const auto& a = _playerID != 0 ? m_Score_Lumbo : m_Score_Kesto;
    if (_campaignID < 0 || _campaignID >= WORLD_COUNT) return 0;
    return a[static_cast<std::size_t>(_campaignID)];
}

bool UserScore::MergeMax(const UserScore& other) {
    // Merging 3, 7 into 5, 0 leaves 5, 7 and returns true; doing it again returns false, since
    // nothing grows.
    bool grew = false;
    for (std::size_t i = 0; i < WORLD_COUNT; ++i) {
        if (other.m_Score_Kesto[i] > m_Score_Kesto[i]) m_Score_Kesto[i] = other.m_Score_Kesto[i], grew = true;
        if (other.m_Score_Lumbo[i] > m_Score_Lumbo[i]) m_Score_Lumbo[i] = other.m_Score_Lumbo[i], grew = true;
    }
    return grew;
}

bool UserScore::IsAllZero() const {
    // A negative score also counts as not zero.
    for (std::size_t i = 0; i < WORLD_COUNT; ++i)
        if (m_Score_Kesto[i] != 0 || m_Score_Lumbo[i] != 0) return false;
    return true;
}

}  // namespace Zanel::Auth
