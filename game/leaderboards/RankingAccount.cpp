/*
 * Holds one process-wide account in a function-local static, empty until Bind replaces it as a
 * whole.
 */
#include "game/leaderboards/RankingAccount.h"

#include <utility>

namespace {
RankingAccount& Slot() {
    static RankingAccount account;
    return account;
}
}  // namespace

void RankingAccount::Bind(RankingAccount account) { Slot() = std::move(account); }

const RankingAccount& RankingAccount::Bound() { return Slot(); }
