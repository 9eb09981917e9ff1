#include "game/leaderboards/RankingController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/flow/SceneSelector.h"
#include "game/leaderboards/RankingAccount.h"
#include "game/leaderboards/RankingUIController.h"
#include "services/backend/DatabaseService.h"

void RankingController::OnEnable() {
    InitLists();
    m_Reads = 0;
    m_Pictures.Clear();
    m_Pending.reset();  // a read of an earlier opening no longer counts
    m_Flag_LeaderboardLoaded->Clear();
    const SceneSelector* selector = SceneSelector::Instance();
    m_PlayerID = selector ? std::clamp(selector->m_PlayerID, 0, 1) : 0;
    m_CampaignID = selector ? std::clamp(selector->m_CampaignID, 0, MAX_WORLD_COUNT - 1) : 0;
    if (m_UIController) m_UIController->SetSupportID(RankingAccount::Bound().UserID());
    m_LoadingData = true;
    RefreshUserScore();
    if (m_UIController) {
        m_UIController->SelectCharacter(m_PlayerID);
        m_UIController->getButtonsImages(m_CampaignID);
    }
    LoadLeaderboard(m_PlayerID, m_CampaignID);
    if (m_UIController) {
        m_CharacterSub = m_UIController->OnCharacterClick.Add([this](int idx) { Handle_OnCharacterClicked(idx); });
        m_CampaignSub = m_UIController->OnCampaignClick.Add([this](int idx) { Handle_OnCampaignClicked(idx); });
    }
}

void RankingController::OnDisable() {
    m_Pictures.Clear();  // the rows' routines stop with the panel
    if (!m_UIController) return;
    m_UIController->OnCharacterClick.Remove(m_CharacterSub);
    m_UIController->OnCampaignClick.Remove(m_CampaignSub);
    m_CharacterSub = m_CampaignSub = 0;
}

void RankingController::InitLists() {
    for (auto& list : m_Kesto_HighScores) list.clear();
    for (auto& list : m_Lumbo_HighScores) list.clear();
}

std::vector<UserRegistry>& RankingController::Cache(int playerID, int campaignID) {
    Boards& boards = playerID == 0 ? m_Kesto_HighScores : m_Lumbo_HighScores;
    return boards[static_cast<size_t>(std::clamp(campaignID, 0, MAX_WORLD_COUNT - 1))];
}

void RankingController::RefreshUserScore() {
    if (!m_UIController) return;
    const RankingAccount& account = RankingAccount::Bound();
    m_UIController->SetUserScore(account.UserName(), account.UserPic(), account.UserScore(m_PlayerID, m_CampaignID));
}

void RankingController::LoadLeaderboard(int _playerID, int _campaignID) {
    if (m_UIController) m_UIController->SetLoadingState();
    if (!Cache(_playerID, _campaignID).empty()) {
        engine::Log::Info("Leaderboard already loaded!");
        Handle_OnLeaderboardLoaded();
        return;
    }
    auto pending = std::make_shared<PendingRead>();
    pending->playerID = _playerID;
    pending->campaignID = _campaignID;
    m_Pending = pending;
    ++m_Reads;
    const RankingAccount& account = RankingAccount::Bound();
    const std::string url = account.dbUrl ? account.dbUrl(_playerID, _campaignID) : std::string();
    engine::Log::Info("Loading LB: " + url);
    services::backend::DatabaseService* database = account.database ? account.database() : nullptr;
    std::shared_ptr<services::backend::DatabaseInstance> board = database && !url.empty() ? database->Instance(url) : nullptr;
    std::shared_ptr<engine::HandOverFlag> flag = m_Flag_LeaderboardLoaded;
    if (!board) {
        pending->debug = "Error: no database for this board (not signed in)";
        pending->done.Raise();
        flag->Raise();
        return;
    }
    board->Get("users_scores", [pending, flag](const services::backend::DatabaseRead& read) {
        if (!read.ok) {
            pending->debug = "Error: " + read.error;
        } else {
            pending->debug = "Success: " + read.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            if (read.value.is_array() && !read.value.empty()) {
                for (const nlohmann::json& element : read.value) {
                    UserRegistry& r = pending->list.emplace_back();
                    if (element.is_string()) r.Deserialize(element.get<std::string>());
                }
                std::reverse(pending->list.begin(), pending->list.end());
            }
        }
        pending->done.Raise();
        flag->Raise();
    });
}

void RankingController::Update() {
    if (!m_Flag_LeaderboardLoaded->TryTake()) return;
    if (!m_Pending || !m_Pending->done.IsRaised()) return;  // an earlier opening's read
    const std::shared_ptr<PendingRead> read = std::move(m_Pending);
    m_DEBUG_RESULT = read->debug;
    if (read->debug.rfind("Error: ", 0) == 0) engine::Log::Warning("Leaderboard read failed: " + read->debug);
    Cache(read->playerID, read->campaignID) = read->list;
    Handle_OnLeaderboardLoaded();
}

void RankingController::Handle_OnLeaderboardLoaded() {
    engine::Log::Info("Leaderboard Loaded!!");
    if (m_UIController) m_UIController->SetHighscores(&Cache(m_PlayerID, m_CampaignID));
    m_LoadingData = false;
}

void RankingController::Handle_OnCharacterClicked(int _idx) {
    if (_idx == m_PlayerID || m_LoadingData || _idx < 0 || _idx > 1) return;
    m_PlayerID = _idx;
    m_LoadingData = true;
    RefreshUserScore();
    if (m_UIController) m_UIController->SelectCharacter(m_PlayerID);
    LoadLeaderboard(m_PlayerID, m_CampaignID);
}

void RankingController::Handle_OnCampaignClicked(int _idx) {
    if (_idx == m_CampaignID || m_LoadingData || _idx < 0 || _idx >= MAX_WORLD_COUNT) return;
    m_CampaignID = _idx;
    m_LoadingData = true;
    RefreshUserScore();
    if (m_UIController) m_UIController->getButtonsImages(m_CampaignID);
    LoadLeaderboard(m_PlayerID, m_CampaignID);
}
