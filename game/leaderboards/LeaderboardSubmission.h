#pragma once
#include <functional>
#include <string>

#include "game/leaderboards/UserRegistry.h"

namespace services::backend {
class DatabaseService;
struct TransactionOutcome;
}

// A finished fight's total for the board at `url`, sent by one transaction
// on its "users_scores". Returns at once; the outcome is only logged, and a
// board that could not be written is tried again by the next submission.
namespace LeaderboardSubmission {

// `observe` (optional) hears how the transaction ended, on a worker thread.
void Submit(services::backend::DatabaseService& database, const std::string& url, int score,
            const LeaderboardProfile& profile,
            std::function<void(const services::backend::TransactionOutcome&)> observe = {});

}  // namespace LeaderboardSubmission
