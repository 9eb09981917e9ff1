/*
 * Computes a board's next content from its current one. The stored texts are parsed and sorted,
 * the new score is checked against the player's own entry and the board's room, and the changed
 * list is sorted again and serialized. Returning nullopt at either check leaves the board as it
 * is.
 */
#include "game/leaderboards/LeaderboardTransaction.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/leaderboards/UserRegistryComparer.h"

namespace {

void LogList(const char* title, const std::vector<UserRegistry>& list) {
    engine::Log::Info(title);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string index = std::to_string(i);
        engine::Log::Info("[" + index + "] UserID: " + list[i].m_UserID + " Score: " + std::to_string(list[i].m_Score));
    }
}

std::string Outcome(const char* what, int score, size_t count) {
    return std::string(what) + " Registry " + std::to_string(score) + " at Index " + std::to_string(count);
}

// The result points into the list, so it must not be used after a push_back or a sort.
UserRegistry* FindUser(std::vector<UserRegistry>& list, const std::string& userID) {
    for (UserRegistry& r : list)
        if (r.m_UserID == userID) return &r;
    return nullptr;
}

}  // namespace

std::optional<nlohmann::json> LeaderboardTransaction(const nlohmann::json& current, int score,
                                                     const LeaderboardProfile& profile) {
    const UserRegistry newEntry(profile, score);
    // Covers a board with no value yet, and also replaces any other value that is not a list.
    if (!current.is_array()) {
        engine::Log::Info("Null Mutable Data");
        engine::Log::Info(Outcome("First", score, 1));
        return nlohmann::json::array({newEntry.Serialize()});
    }

    std::vector<UserRegistry> list;
    list.reserve(current.size() + 1);
    for (const nlohmann::json& element : current) {
        UserRegistry& r = list.emplace_back();
        // The replace handler matters for the log line: dump would throw on invalid UTF-8 by
        // default.
        if (element.is_string())
            r.Deserialize(element.get<std::string>());
        else  // stays as an empty entry at 0, the first to be replaced
            engine::Log::Error("Error: couldnt deserialize User Registry with string: " +
                               element.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    LogList("RAW LIST !!", list);
    std::sort(list.begin(), list.end(), UserRegistryComparer{});
    LogList("SORTED LIST !!", list);

    // Submissions of one player can commit out of order (several in flight,
    // or replayed after a time offline): an older, lower total must not undo
    // a newer one, so the player's own entry never goes down.
    if (const UserRegistry* own = FindUser(list, newEntry.m_UserID); own && own->m_Score > score) return std::nullopt;

    const char* outcome = nullptr;
    // A list longer than the limit also counts as full. It keeps its length, since nothing here
    // trims it.
    if (list.size() < static_cast<size_t>(MAX_SCORES_PER_LEADERBOARD)) {
        engine::Log::Info("Leaderboard not FULL");
        // An own entry reaching this point is at or below the new score. An equal score still
        // rewrites it, which stores the current profile.
        if (UserRegistry* own = FindUser(list, newEntry.m_UserID)) {
            own->CopyConstructor(newEntry);
            outcome = "Updated";
        } else {
            list.push_back(newEntry);
            outcome = "Adding";
        }
    } else {
        engine::Log::Info("Leaderboard FULL");
        if (UserRegistry* own = FindUser(list, newEntry.m_UserID)) {
            own->CopyConstructor(newEntry);
            outcome = "Updated";
        } else {
            // The list is in ascending order, so the first lower entry is the lowest. With 100,
            // 200, 300, 400, 500 a score of 250 replaces 100, while a score of 100 only ties and
            // is turned away.
            const auto lower = std::find_if(list.begin(), list.end(), [score](const UserRegistry& r) { return r.m_Score < score; });
            if (lower == list.end()) return std::nullopt;
            lower->CopyConstructor(newEntry);
            outcome = "Replacing";
        }
    }

    // The changed entry may be out of place: 250 written over 100 has to move behind 200.
    std::sort(list.begin(), list.end(), UserRegistryComparer{});
    nlohmann::json out = nlohmann::json::array();
    for (const UserRegistry& r : list) out.push_back(r.Serialize());
    engine::Log::Info(Outcome(outcome, score, list.size()));
    return out;
}
