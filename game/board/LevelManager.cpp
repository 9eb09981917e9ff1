#include "game/board/LevelManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include "game/board/BoardLinks.h"
#include "game/board/ElementGrid.h"
#include "game/board/TouchManager.h"
#include "game/flow/SceneSelector.h"

LevelManager::LevelManager() { _instance = this; }

LevelManager::~LevelManager() {
    if (_instance == this) _instance = nullptr;
}

void LevelManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// The match start-up. The order matters: the board must exist before the
// combo counters read an element's colour, and the fight is sized by the
// number of colours.
void LevelManager::Start() {
    BoardLinks::FindManagers();
    m_Paused = false;
    BoardLinks::InitializeResources();
    BoardLinks::InitializeHud();
    ElementGrid* grid = ElementGrid::Instance();
    const SceneSelector* selector = SceneSelector::Instance();
    if (grid && selector && selector->PowerUpsAds) grid->ChangePowerUpRate();
    if (grid) grid->InitializeGrid(m_Rows, m_Columns, m_ElementsToPass);
    TouchManager* touch = TouchManager::Instance();
    if (touch) touch->SetTurns(m_Turns);
    BoardLinks::InitializeCombos();
    if (touch) touch->Initialize();
    BoardLinks::InitializeCombos();
    BoardLinks::InitializeFight(static_cast<int>(m_ElementsToPass.size()));
    BoardLinks::SetRoundCounter();
    BoardLinks::SetScorePerAmino(5);
    BoardLinks::StartMatchAudio();

    const int campaign = selector ? selector->m_CampaignID : 0;
    const int round = BoardLinks::Rounds();
    if (campaign == 0 && round == 0 && !BoardLinks::DoneTutoPhase1()) {
        BoardLinks::GoToTutoPhase(0);
        BoardLinks::DisplayTuto();
    }
    if (campaign == 0 && round == 4) {
        BoardLinks::SetDoneTutoPhase1(false);
        BoardLinks::SetTipsProgress(0);
        BoardLinks::GoToTutoPhase(0);
        BoardLinks::DisplayTuto();
    }
}

void LevelManager::FixedUpdate() {
    // A frame may hold several fixed steps; the press is one step's news.
    if (engine::Input::GetKeyDown(engine::KeyCode::P) && m_PauseKeyFrame != engine::Time::frameCount()) {
        m_PauseKeyFrame = engine::Time::frameCount();
        ENGINE_LOG_DEBUG("PAUSE");
    }
}
