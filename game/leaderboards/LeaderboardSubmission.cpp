/*
 * Connects a finished score to its board: it looks up the database instance for the URL, runs
 * LeaderboardTransaction there as the update step and logs a failed write.
 */
#include "game/leaderboards/LeaderboardSubmission.h"

#include "engine/core/Log.h"
#include "game/leaderboards/LeaderboardTransaction.h"
#include "services/backend/DatabaseService.h"

namespace LeaderboardSubmission {

void Submit(services::backend::DatabaseService& database, const std::string& url, int score,
            const LeaderboardProfile& profile,
            std::function<void(const services::backend::TransactionOutcome&)> observe) {
    engine::Log::Info("Adding Score " + std::to_string(score) + " to LB: " + url);
    const std::shared_ptr<services::backend::DatabaseInstance> board = database.Instance(url);
    // `observe` is not called on this path, so a caller must not wait for it after every Submit.
    if (!board) return;  // the service logged why it refused the URL
    // The handler owns copies: it may run after this returns, more than once.
    board->RunTransaction(
        "users_scores",
        [score, profile](const nlohmann::json& current) { return LeaderboardTransaction(current, score, profile); },
        [url, score, observe = std::move(observe)](const services::backend::TransactionOutcome& outcome) {
            // An abort is a normal end, as when the score earns no place, so only an outcome that
            // is neither committed nor aborted is logged.
            if (!outcome.committed && !outcome.aborted)
                engine::Log::Warning("Leaderboard " + url + " not written (score " + std::to_string(score) + ", " +
                                     std::to_string(outcome.attempts) + " tries): " + outcome.error +
                                     "; the next submission tries again");
            // Calling an empty std::function would throw, and the default argument is empty.
            if (observe) observe(outcome);
        });
}

}  // namespace LeaderboardSubmission
