#include "game/fight/FightScoreStore.h"

#include "game/accounts/AuthSystem.h"
#include "game/foundation/SaveHelper.h"

namespace FightScoreStore {

bool IsPlayerAdult() {
    const Zanel::Auth::AuthSystem* auth = Zanel::Auth::AuthSystem::Instance();
    return auth && auth->m_IsAdult;
}

int GetScore(int playerID, int campaignID) {
    if (IsPlayerAdult()) return Zanel::Auth::AuthSystem::Instance()->GetAdultScore(playerID, campaignID);
    return SaveHelper::GetScore(playerID, campaignID);
}

void SetScore(int playerID, int campaignID, int score) {
    if (IsPlayerAdult()) {
        Zanel::Auth::AuthSystem::Instance()->StoreAdultScore(score, playerID, campaignID);
        return;
    }
    SaveHelper::SetScore(playerID, campaignID, score);
}

}  // namespace FightScoreStore
