/*
 * Keeps one score record per device as JSON text in a preference: recording a score reads the
 * whole record, replaces one entry and writes it all back, and the record is deleted once a cloud
 * copy is at least as high everywhere.
 */
#include "game/accounts/OfflineScores.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Zanel::Auth {

std::optional<UserScore> OfflineScores::Get() {
    if (!engine::PlayerPrefs::HasKey(kKey)) return std::nullopt;
    UserScore s;
    if (!s.Deserialize(engine::PlayerPrefs::GetString(kKey)))
        engine::Log::Warning("The offline scores on this device are unreadable; ignoring them");
    // Unreadable text still yields a record, all zeros, so nullopt means only that the key is
    // absent.
    return s;
}

void OfflineScores::Record(int score, int playerID, int campaignID) {
    UserScore s = Get().value_or(UserScore{});
    // The key test lets a first score of 0 still create the record.
    if (s.GetScore(playerID, campaignID) >= score && engine::PlayerPrefs::HasKey(kKey)) return;
    s.SetScore(score, playerID, campaignID);
    engine::PlayerPrefs::SetString(kKey, s.Serialize());
}

int OfflineScores::GetScore(int playerID, int campaignID) {
    std::optional<UserScore> s = Get();
    return s ? s->GetScore(playerID, campaignID) : 0;
}

void OfflineScores::Clear() { engine::PlayerPrefs::DeleteKey(kKey); }

void OfflineScores::ForgetIfCoveredBy(const std::string& cloudRecord) {
    std::optional<UserScore> offline = Get();
    UserScore cloud;
    if (!offline || cloudRecord.empty() || !cloud.Deserialize(cloudRecord)) return;
    // One higher device entry, say 300 against 250, keeps the whole record.
    for (int player = 0; player < 2; ++player)
        for (int world = 0; world < UserScore::WORLD_COUNT; ++world)
            if (offline->GetScore(player, world) > cloud.GetScore(player, world)) return;
    Clear();
}

}  // namespace Zanel::Auth
