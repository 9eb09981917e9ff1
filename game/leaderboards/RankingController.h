#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tasks/HandOverFlag.h"
#include "game/leaderboards/RankingPictures.h"
#include "game/leaderboards/UserRegistry.h"

class RankingUIController;

// What the ranking screen shows and when it reads it: on every opening the
// caches start empty and the scene's character and world are shown; a board
// is read once per opening (an empty one on every selection), the read ends
// on a worker thread and is handed over through m_Flag_LeaderboardLoaded.
class RankingController : public engine::Component {
public:
    static constexpr int MAX_WORLD_COUNT = 5;
    using Boards = std::array<std::vector<UserRegistry>, MAX_WORLD_COUNT>;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void LoadLeaderboard(int _playerID, int _campaignID);
    void RefreshUserScore();
    void Handle_OnCharacterClicked(int _idx);
    void Handle_OnCampaignClicked(int _idx);
    void Handle_OnLeaderboardLoaded();
    void InitLists();

    RankingUIController* m_UIController = nullptr;
    std::string m_DEBUG_RESULT;
    Boards m_Kesto_HighScores;
    Boards m_Lumbo_HighScores;
    int m_PlayerID = 0;
    int m_CampaignID = 0;
    // Shared with the read in flight, which may end after the panel is gone.
    std::shared_ptr<engine::HandOverFlag> m_Flag_LeaderboardLoaded = std::make_shared<engine::HandOverFlag>();
    bool m_LoadingData = false;

    // Board reads since the panel opened (the driver shows it).
    int m_Reads = 0;
    // The pictures of this opening, shared by the rows.
    RankingPictures m_Pictures;

private:
    // Filled on the worker thread, taken on the main thread after the flag:
    // the controller's own lists are never touched off the main thread, and a
    // read that ends after a reopening (or after the panel is gone) is dropped.
    struct PendingRead {
        int playerID = 0;
        int campaignID = 0;
        std::string debug;
        std::vector<UserRegistry> list;
        engine::HandOverFlag done;  // this read's own end (the shared flag may be an older read's)
    };

    std::vector<UserRegistry>& Cache(int playerID, int campaignID);

    std::shared_ptr<PendingRead> m_Pending;
    engine::EventHandle m_CharacterSub = 0;
    engine::EventHandle m_CampaignSub = 0;
};
