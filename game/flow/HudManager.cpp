#include "game/flow/HudManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/TouchManager.h"
#include "game/fight/FightManager.h"
#include "game/fight/FightScoreStore.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/SaveHelper.h"
#include "game/presentation/Fx_Manager.h"

namespace {

FightManager* Fight() { return FightManager::IsAlive() ? FightManager::Instance() : nullptr; }

void SetInput(bool on) {
    if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = on;
}

void SetPaused(bool paused) {
    if (LevelManager* level = LevelManager::Instance()) level->m_Paused = paused;
}

void SetText(engine::ui::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

// Placeholder texts of the tutorial panels, by phase, until the HUD's panels exist.
const char* TutoLine(int phase) {
    switch (phase) {
        case 0: return "Drag across 3 or more tiles of one colour to strike!";
        case 1: return "Longer chains hit harder. Fill the challenge counter for a big blow!";
        case 2: return "Every chain counts down the enemy's anger meter.";
        case 3: return "Chains of the enemy's colour make it strike you. Avoid them!";
        case 4: return "When the meter is full the enemy attacks on its own.";
        default: return "";
    }
}

}  // namespace

HudManager::HudManager() = default;
HudManager::~HudManager() = default;

void HudManager::OnDestroy() { SingletonAsComponent<HudManager>::OnDestroy(); }

void HudManager::Initialize() {
    // The scene's fade-in is started by the scene itself (GameplayStart).
    m_InputAllowed = true;
    m_Score = 0;
    m_DoneTutoPhase1 = false;
    m_Preparing = false;
    m_GameOverShown = false;
    if (m_TutoPanel) m_TutoPanel->SetActive(false);
    if (m_EndText) m_EndText->gameObject()->SetActive(false);
    // Placeholder: the timed-period texts, the store, the mute button and the
    // tutorial pictures come with the HUD's panels.
}

void HudManager::SetRoundCounter() {
    if (const FightManager* fight = Fight()) SetText(m_Rounds, "ROUND " + fight->GetRounds());
}

void HudManager::UpdateTurnCounter(int turns) { SetText(m_TurnsText, std::to_string(turns)); }

void HudManager::GoToTutoPhase(int phase) {
    if (phase == 3) Phase3_Check = true;
    m_TutoPhase = phase;
    SetText(m_TutoText, TutoLine(phase));
}

void HudManager::DisplayTuto() {
    SetInput(false);
    if (m_TutoPanel) m_TutoPanel->SetActive(true);
    SetPaused(true);
}

void HudManager::CloseTuto(bool firstTuto) {
    SetInput(true);
    const FightManager* fight = Fight();
    if (firstTuto && fight && fight->m_Rounds == 0)
        if (ElementGrid* grid = ElementGrid::Instance()) grid->BeginHandCountdown();
    if (m_TutoPanel) m_TutoPanel->SetActive(false);
    SetPaused(false);
    TipsProgress += 1;
}

// Placeholder overlays: they only stop and resume the match until the pause
// and store panels exist.
void HudManager::PauseGame() {
    SetPaused(true);
    SetInput(false);
    if (ElementGrid* grid = ElementGrid::Instance()) grid->PauseElements(true);
}

void HudManager::ContinueGame() {
    SetPaused(false);
    SetInput(true);
    if (ElementGrid* grid = ElementGrid::Instance()) grid->PauseElements(false);
}

void HudManager::OpenStore() {
    SetPaused(true);
    SetInput(false);
}

void HudManager::CloseStore() {
    SetPaused(false);
    SetInput(true);
    if (ElementGrid* grid = ElementGrid::Instance()) grid->PauseElements(false);
}

void HudManager::FightOver(bool isBoss) {
    ++m_FightOverCount;
    m_LastFightOverBoss = isBoss;
    SaveHelper::AddToInt(SaveHelper::SaveKeys::STORE_POINTS, 5);
    StartRoutine(PrepareNextFight(isBoss));
}

engine::Routine HudManager::PrepareNextFight(bool isBoss) {
    m_Preparing = true;
    const auto& d = m_fightEndDelay;
    SetInput(false);
    if (AudioManager::IsAlive()) {
        AudioManager* audio = AudioManager::Instance();
        audio->PlaySFX(isBoss ? P_SfxID::Next_Round_Bell : P_SfxID::Game_Start_Bell, 1.0f);
        audio->SetMusicVolume(0.5f);
    }
    if (Fx_Manager* fx = Fx_Manager::Instance()) {
        fx->UseParticles(4, "ConfettiBlastRainbow");
        fx->UseParticles(4, "ItemSparkleRainbow");
        fx->UseParticles(4, "MagicNovaBlue");
    }
    co_await engine::WaitForSeconds{d[0]};
    if (FightManager* fight = Fight()) fight->ResetBars();
    co_await engine::WaitForSeconds{d[1]};
    // Placeholder: the white flash between rounds.
    co_await engine::WaitForSeconds{d[2]};
    if (FightManager* fight = Fight()) fight->NextRound();
    co_await engine::WaitForSeconds{d[3]};
    SetRoundCounter();
    co_await engine::WaitForSeconds{d[4]};
    // Placeholder: the interstitial advert and the versus banner.
    if (isBoss) {
        co_await engine::WaitForSeconds{d[5]};
        co_await engine::WaitForSeconds{d[6]};
    } else {
        co_await engine::WaitForSeconds{d[7]};
    }
    if (Fx_Manager* fx = Fx_Manager::Instance()) fx->UseParticles(4, "ConfettiBlastRainbow");
    if (AudioManager::IsAlive()) AudioManager::Instance()->SetMusicVolume(1.0f);
    SetInput(true);
    m_Preparing = false;
}

void HudManager::SetGameOver(bool win) {
    if (LevelManager* level = LevelManager::Instance()) level->SetGameOver();
    m_Won = win;
    m_GameOverShown = true;
    const SceneSelector* selector = SceneSelector::Instance();
    const int player = selector ? selector->m_PlayerID : 0;
    const int world = selector ? selector->m_CampaignID : 0;
    if (win) {
        SaveHelper::AddToInt(SaveHelper::SaveKeys::STORE_POINTS, 10);
        const int belts = SaveHelper::GetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, player);
        if (world >= belts) SaveHelper::SetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, player, belts + 1);
        if (world >= 0 && world <= 3 && SaveHelper::GetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, world) < 0)
            SaveHelper::SetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, world, 1);
    }
    const int score = FightScoreStore::GetScore(player, world);
    // Placeholder for the end-of-game presentation: a plain text.
    if (m_EndText) {
        m_EndText->text = std::string(win ? "YOU WIN!" : "GAME OVER") + "\nSCORE " + ScoreToString(score);
        m_EndText->gameObject()->SetActive(true);
    }
    engine::Log::Info(std::string("Match over: ") + (win ? "won" : "lost") + ", score " + std::to_string(score));
}

void HudManager::ExitGamePause() {
    if (FightManager* fight = Fight()) fight->OnDefeatedOver(true);
}

int HudManager::GetAminoValue() const {
    return static_cast<int>((static_cast<float>(m_ThisChain) * 0.1f + 1) * static_cast<float>(m_ScorePerAmino));
}

void HudManager::AddToScore(int multiplier) { m_Score += multiplier * GetAminoValue(); }

std::string HudManager::ScoreToString(int score) {
    const int q = score / 1000;
    const int r = score % 1000;
    if (score < 1000) return std::to_string(r);
    std::string rest = std::to_string(r);
    while (rest.size() < 3) rest.insert(rest.begin(), '0');
    return std::to_string(q) + "," + rest;
}

void HudManager::Update() {
    const FightManager* fight = Fight();
    if (!fight || !m_ScoreText || fight->m_Puntos == m_ShownScore) return;
    m_ShownScore = fight->m_Puntos;
    m_ScoreText->text = ScoreToString(m_ShownScore);
}
