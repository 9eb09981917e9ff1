#include "game/flow/HudManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MuteCycle.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/TouchManager.h"
#include "game/fight/FightManager.h"
#include "game/fight/FightScoreStore.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/SettingsMenu.h"
#include "game/foundation/Epoch.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/SaveHelper.h"
#include "game/foundation/TimeSingleton.h"
#include "game/hud/ConsumablePowerupManager.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GameOverCamerasManager.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/ImageShake.h"
#include "game/store/AdsController.h"
#include "game/store/StoreManager.h"
#include "game/ui/FadeAwayText.h"
#include "game/ui/MaskOpenAndClose.h"

namespace {

FightManager* Fight() { return FightManager::TryInstance(); }
AudioManager* Audio() { return AudioManager::TryInstance(); }
AdsController* Ads() { return AdsController::TryInstance(); }

void SetInput(bool on) {
    if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = on;
}

void SetPaused(bool paused) {
    if (LevelManager* level = LevelManager::Instance()) level->m_Paused = paused;
}

void PauseElements(bool pause) {
    if (ElementGrid* grid = ElementGrid::Instance()) grid->PauseElements(pause);
}

void SetText(engine::ui::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

template <class T>
void Enable(T* c, bool on) {
    if (c) c->SetEnabled(on);
}

void SetActive(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

const engine::Sprite* SpriteNamed(std::string_view name) {
    const GlobalResources* gr = GlobalResources::Instance();
    return gr ? gr->GetSprite(name) : nullptr;
}

int Language() {
    if (!LanguageManager::IsAlive()) return 0;
    return static_cast<int>(LanguageManager::Instance()->SelectedLang);
}

int StorePoints() { return SaveHelper::GetInt(SaveHelper::SaveKeys::STORE_POINTS); }

}  // namespace

HudManager::HudManager() = default;
HudManager::~HudManager() = default;

void HudManager::Start() {
    if (!m_Loader) m_Loader = LoadingDimmer::Instance();
    if (m_Subscribed) return;
    m_Subscribed = true;
    if (TimeSingleton* time = TimeSingleton::Instance())
        m_TimeTickHandle = time->OnTimeTick.Add([this](const std::string& t, bool active) { UpdateFbInfo(t, active); });
    if (AdsController* ads = Ads()) m_PowerUpsVideoHandle = ads->OnPowerUpsVideoClosed.Add([this] { RewardVideoAd2(); });
}

void HudManager::Unsubscribe() {
    if (!m_Subscribed) return;
    m_Subscribed = false;
    // The persistent services may already be gone when the run ends.
    if (TimeSingleton* time = TimeSingleton::Instance(); time && m_TimeTickHandle) time->OnTimeTick.Remove(m_TimeTickHandle);
    if (AdsController::IsAlive() && m_PowerUpsVideoHandle)
        AdsController::Instance()->OnPowerUpsVideoClosed.Remove(m_PowerUpsVideoHandle);
    m_TimeTickHandle = 0;
    m_PowerUpsVideoHandle = 0;
}

void HudManager::OnDestroy() {
    Unsubscribe();
    SingletonAsComponent<HudManager>::OnDestroy();
}

namespace {
constexpr std::string_view kReplayTutorialKey = SettingsMenu::kReplayTutorialKey;
}

void HudManager::Initialize() {
    // The scene's fade-in is started by the scene itself (GameplayStart).
    if (!m_Loader) m_Loader = LoadingDimmer::Instance();
    m_InputAllowed = true;
    m_Score = 0;
    m_DoneTutoPhase1 = false;
    m_Preparing = false;
    // Asked for from the settings of another screen: this match shows it.
    if (engine::PlayerPrefs::GetInt(kReplayTutorialKey) == 1) {
        engine::PlayerPrefs::SetInt(kReplayTutorialKey, 0);
        m_ReplayTutorialPending = true;
    }
    m_GameOverShown = false;
    const std::string zero = Epoch::ToTimeFormat(0);
    for (engine::ui::Text* t : m_FbPowerups_TimeRemaining) SetText(t, zero);
    if (StoreManager* store = m_Store ? m_Store : StoreManager::Instance()) store->ShowStore(false);
    SetMuteButtonState();
    if (m_TutoChar) m_TutoChar->sprite = SpriteNamed(GetLuchador());
    if (m_TutoHit) {
        const FightManager* fight = Fight();
        const SceneSelector* selector = SceneSelector::Instance();
        const int enemy = fight ? fight->m_EnemyID : selector ? selector->m_EnemyID : 1;
        m_TutoHit->sprite = SpriteNamed("hitBig" + std::to_string(enemy));
    }
    if (m_TutoEnemy) m_TutoEnemy->sprite = SpriteNamed(GetChamp());
    if (TextWin && Language() == 0) TextWin->sprite = SpriteNamed("good_job");
    RefreshMoneyCounters();
}

void HudManager::SetRoundCounter() {
    if (const FightManager* fight = Fight()) SetText(m_Rounds, fight->GetRounds());
}

void HudManager::UpdateTurnCounter(int turns) { SetText(m_TurnsText, std::to_string(turns)); }

void HudManager::GoToTutoPhase(int phase) {
    if (phase == 3) Phase3_Check = true;
    m_TutoPhase = phase;
    for (size_t i = 0; i < m_Tutos.size(); ++i) {
        engine::ui::CanvasGroup* g = m_Tutos[i];
        if (!g) continue;
        const bool shown = static_cast<int>(i) == phase;
        g->alpha = shown ? 1.0f : 0.0f;
        g->interactable = shown;
        g->blocksRaycasts = shown;
    }
}

void HudManager::DisplayTuto() {
    m_ReplayTutorialPending = false;
    SetInput(false);
    Enable(m_TutoCanvas, true);
    Enable(m_TutoRaycaster, true);
    SetPaused(true);
}

void HudManager::CloseTuto(bool firstTuto) {
    SetInput(true);
    const FightManager* fight = Fight();
    if (firstTuto && fight && fight->m_Rounds == 0)
        if (ElementGrid* grid = ElementGrid::Instance()) grid->BeginHandCountdown();
    Enable(m_TutoCanvas, false);
    Enable(m_TutoRaycaster, false);
    SetPaused(false);
    TipsProgress += 1;
    RefreshMoneyCounters();
}

void HudManager::SetMainRaycaster(bool on) { Enable(m_MainHudRaycaster, on); }

void HudManager::SetPauseLayer(bool on) {
    Enable(m_PauseHudCanvas, on);
    Enable(m_PauseHudRaycaster, on);
}

bool HudManager::IsPaused() const { return m_PauseHudCanvas && m_PauseHudCanvas->enabled(); }

bool HudManager::IsStoreOpen() const {
    const StoreManager* store = m_Store ? m_Store : StoreManager::Instance();
    return IsPaused() && store && store->IsShown();
}

bool HudManager::IsGiveUpAsked() const { return m_GiveUpPopup && m_GiveUpPopup->activeInHierarchy(); }

void HudManager::PauseGame() {
    // Nothing to pause once the match is over or while the rounds change hands.
    if (m_GameOverShown || m_Preparing || IsPaused()) return;
    SetActive(PauseCanvasStore, true);
    SetActive(m_PauseMenu, true);
    SetActive(m_GiveUpPopup, false);
    SetMainRaycaster(false);
    SetPauseLayer(true);
    SetPaused(true);
    SetInput(false);
    PauseElements(true);
    m_StoreFromPause = false;
    RefreshMoneyCounters();
}

void HudManager::ContinueGame() {
    SetActive(PauseCanvasStore, false);
    SetMainRaycaster(true);
    SetPauseLayer(false);
    SetPaused(false);
    SetInput(true);
    PauseElements(false);
    if (StoreManager* store = m_Store ? m_Store : StoreManager::Instance()) store->ShowStore(false);
    m_StoreFromPause = false;
}

void HudManager::OpenStore() {
    if (m_GameOverShown || m_Preparing || IsPaused()) return;
    SetActive(PauseCanvasStore, true);
    SetActive(m_PauseMenu, false);
    SetActive(m_GiveUpPopup, false);
    SetMainRaycaster(false);
    SetPauseLayer(true);
    SetPaused(true);
    SetInput(false);
    m_StoreFromPause = false;
    if (StoreManager* store = m_Store ? m_Store : StoreManager::Instance()) store->ShowStore(true);
}

void HudManager::CloseStore() {
    SetMainRaycaster(true);
    SetPauseLayer(false);
    SetPaused(false);
    SetInput(true);
    PauseElements(false);
    if (StoreManager* store = m_Store ? m_Store : StoreManager::Instance()) store->ShowStore(false);
    SetActive(PauseCanvasStore, false);
    m_StoreFromPause = false;
    // Purchases show on the stock buttons at once.
    if (ConsumablePowerupManager* consumables = ConsumablePowerupManager::Instance()) consumables->InitializeButtons();
    RefreshMoneyCounters();
}

void HudManager::OpenStoreFromPause() {
    if (!IsPaused()) return;
    m_StoreFromPause = true;
    SetActive(m_PauseMenu, false);
    if (StoreManager* store = m_Store ? m_Store : StoreManager::Instance()) store->ShowStore(true);
}

void HudManager::StoreCloseButton() {
    if (!m_StoreFromPause) {
        CloseStore();
        return;
    }
    m_StoreFromPause = false;
    if (StoreManager* store = m_Store ? m_Store : StoreManager::Instance()) store->ShowStore(false);
    SetActive(m_PauseMenu, true);
    if (ConsumablePowerupManager* consumables = ConsumablePowerupManager::Instance()) consumables->InitializeButtons();
    RefreshMoneyCounters();
}

void HudManager::AskGiveUp() {
    if (IsPaused()) SetActive(m_GiveUpPopup, true);
}

void HudManager::CancelGiveUp() { SetActive(m_GiveUpPopup, false); }

void HudManager::FightOver(bool isBoss) {
    ++m_FightOverCount;
    m_LastFightOverBoss = isBoss;
    SaveHelper::AddToInt(SaveHelper::SaveKeys::STORE_POINTS, 5);
    RefreshMoneyCounters();
    StartRoutine(PrepareNextFight(isBoss));
}

engine::Routine HudManager::PrepareNextFight(bool isBoss) {
    m_Preparing = true;
    const auto& d = m_fightEndDelay;
    // 1. The banner's layer comes in; the portraits wait at their start.
    if (m_CharactersFightCams) m_CharactersFightCams->Initialize(false, false);
    if (m_CharacterShakeLeft) m_CharacterShakeLeft->ReturnToStartingPos();
    if (m_CharacterShakeRight) m_CharacterShakeRight->ReturnToStartingPos();
    SetInput(false);
    if (TextWin) TextWin->SetEnabled(false);
    if (AudioManager* audio = Audio()) {
        audio->PlaySFX(isBoss ? P_SfxID::Next_Round_Bell : P_SfxID::Game_Start_Bell, 1.0f);
        audio->SetMusicVolume(0.5f);
    }
    if (Fx_Manager* fx = Fx_Manager::Instance()) {
        fx->UseParticles(4, "ConfettiBlastRainbow");
        fx->UseParticles(4, "ItemSparkleRainbow");
        fx->UseParticles(4, "MagicNovaBlue");
    }
    co_await engine::WaitForSeconds{d[0]};
    // 2.
    if (FightManager* fight = Fight()) fight->ResetBars();
    co_await engine::WaitForSeconds{d[1]};
    // 3.
    if (m_WhiteFlash) m_WhiteFlash->SetEnabled(true);
    co_await engine::WaitForSeconds{d[2]};
    // 4. The next round starts under the flash.
    if (m_WhiteFlash) m_WhiteFlash->SetEnabled(false);
    if (FightManager* fight = Fight()) fight->NextRound();
    if (isBoss) {
        if (m_CharacterFightMask) m_CharacterFightMask->Initialize([] {}, false);
        if (TextWin) TextWin->sprite = SpriteNamed(Language() == 1 ? "round_final" : "final_round");
    }
    if (const FightManager* fight = Fight()) _roundNumber = fight->GetRounds();
    co_await engine::WaitForSeconds{d[3]};
    // 5. The banner.
    if (TextWin) TextWin->SetEnabled(true);
    SetText(m_Rounds, _roundNumber);
    SetText(m_TextVsRound, "ROUND " + _roundNumber);
    SetText(m_TotalNumberOfRounds, "/ 10");
    if (const FightManager* fight = Fight()) {
        _playerID = fight->m_PlayerID;
        _enemyID = fight->m_EnemyID;
    }
    if (isBoss) {
        if (m_CharacterShakeLeft) m_CharacterShakeLeft->ChangeSprites(_playerID);
        if (m_CharacterShakeRight) m_CharacterShakeRight->ChangeSprites(_enemyID);
        SetText(m_TextVsRound, "");
        SetText(m_TotalNumberOfRounds, "");
    }
    co_await engine::WaitForSeconds{d[4]};
    // 6. An interstitial between rounds, unpaced.
    if (AdsController* ads = Ads()) ads->ShowInterstitialImmediate();
    if (isBoss) {
        if (m_CharacterShakeLeft) m_CharacterShakeLeft->Initialize();
        if (m_CharacterShakeRight) m_CharacterShakeRight->Initialize();
        co_await engine::WaitForSeconds{d[5]};
        // 7.
        if (m_CharacterFightMask) m_CharacterFightMask->Initialize([] {}, true);
        co_await engine::WaitForSeconds{d[6]};
    } else {
        co_await engine::WaitForSeconds{d[7]};
    }
    // 8. Back to the match.
    if (Fx_Manager* fx = Fx_Manager::Instance()) fx->UseParticles(4, "ConfettiBlastRainbow");
    if (m_CharactersFightCams) m_CharactersFightCams->ReturnToStart();
    if (AudioManager* audio = Audio()) audio->SetMusicVolume(1.0f);
    SetInput(true);
    m_Preparing = false;
}

void HudManager::SetGameOver(bool win) {
    if (LevelManager* level = LevelManager::Instance()) level->SetGameOver();
    m_Won = win;
    m_GameOverShown = true;
    m_BeltWon = false;
    RefreshMoneyCounters();
    const SceneSelector* selector = SceneSelector::Instance();
    const int player = selector ? selector->m_PlayerID : 0;
    const int world = selector ? selector->m_CampaignID : 0;
    if (win) {
        SaveHelper::AddToInt(SaveHelper::SaveKeys::STORE_POINTS, 10);
        const int belts = SaveHelper::GetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, player);
        // Only the first world not yet won gives a belt.
        if (world >= belts) {
            SaveHelper::SetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, player, belts + 1);
            m_BeltWon = true;
        }
        if (world >= 0 && world <= 3 && SaveHelper::GetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, world) < 0)
            SaveHelper::SetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, world, 1);
    }
    const std::string score = ScoreToString(FightScoreStore::GetScore(player, world));
    const std::string points = std::to_string(StorePoints());
    for (size_t i = 0; i < m_MoneyCounters.size(); ++i) {
        SetText(m_MoneyCounters[i], points);
        if (i < m_PointsText.size()) SetText(m_PointsText[i], score);
    }
    SetActive(m_NewBeltBadge, m_BeltWon);
    // A give-up comes from the pause menu: the end screen replaces it.
    SetActive(PauseCanvasStore, false);
    SetPauseLayer(false);
    SetMainRaycaster(true);
    SetPaused(false);
    PauseElements(false);
    SetInput(false);
    if (m_GameOverCams) m_GameOverCams->Initialize(win, true);
    engine::Log::Info(std::string("Match over: ") + (win ? "won" : "lost") + ", score " + score);
}

void HudManager::Restart() {
    if (!m_InputAllowed) return;
    InterstitialsClick();
    PauseElements(false);
    if (m_Loader) m_Loader->GoToMatch3();
}

void HudManager::BackToMenu() {
    if (!m_InputAllowed) return;
    InterstitialsClick();
    if (AudioManager* audio = Audio()) audio->StopLoopSFX(P_LoopID::Background_Shouts_Loop);
    if (m_Loader) m_Loader->GoToMenu();
}

void HudManager::BackToCampaign() {
    if (!m_InputAllowed) return;
    InterstitialsClick();
    if (AudioManager* audio = Audio()) audio->StopLoopSFX(P_LoopID::Background_Shouts_Loop);
    if (m_Loader) m_Loader->GoToCampaign();
}

void HudManager::Forward() {
    if (!m_InputAllowed) return;
    InterstitialsClick();
    if (m_Loader) m_Loader->Forward();
}

void HudManager::ExitGamePause() {
    if (m_GameOverShown) return;
    SetActive(m_GiveUpPopup, false);
    // The end screen tells a give-up from a knock-out.
    if (m_LostText && !m_GaveUpText.empty()) m_LostText->text = m_GaveUpText;
    if (FightManager* fight = Fight()) fight->OnDefeatedOver(true);
    else SetGameOver(false);
    InterstitialsClick();
}

void HudManager::SetMuteButtonState() {
    m_AudioState = mutecycle::StateOf(Audio());
    if (m_AudioBtn) m_AudioBtn->sprite = SpriteNamed(mutecycle::SpriteName(m_AudioState));
}

void HudManager::MuteUnmute() {
    m_AudioState = mutecycle::Advance(m_AudioState, Audio());
    if (m_AudioBtn) m_AudioBtn->sprite = SpriteNamed(mutecycle::SpriteName(m_AudioState));
}

void HudManager::RewardVideoClick() {
    AdsController* ads = Ads();
    if (!ads || !ads->IsRewardedVideoAvailable()) {
        SetActive(VideoAds_Holder, true);
        return;
    }
    ads->ShowRewardedVideo();
    RewardVideoAd();
}

void HudManager::RewardVideoClickPlacement() {
    AdsController* ads = Ads();
    if (ads && ads->IsRewardedVideoAvailable()) ads->ShowRewardedVideo(AdsController::kPowerUpsPlacement);
    else SetActive(VideoAds_Holder, true);
}

void HudManager::InterstitialsClick() {
    if (AdsController* ads = Ads()) ads->ShowPacedInterstitial();
}

void HudManager::RewardVideoAd() {
    SaveHelper::AddToInt(SaveHelper::SaveKeys::STORE_POINTS, 3);
    RefreshMoneyCounters();
    QueueRewardToast(m_CoinsRewardText);
}

void HudManager::RewardVideoAd2() {
    if (SceneSelector* selector = SceneSelector::Instance()) selector->PowerUpsActivated();
    QueueRewardToast(m_PowerupsRewardText);
}

void HudManager::QueueRewardToast(const std::string& text) {
    if (text.empty()) return;
    m_PendingReward = text;
}

void HudManager::ShowPendingReward() {
    if (m_PendingReward.empty()) return;
    // Shown over the game once the advert has gone, with the counts it changed.
    const AdsController* ads = Ads();
    if (ads && ads->IsShowingAd()) return;
    RefreshMoneyCounters();
    if (ConsumablePowerupManager* consumables = ConsumablePowerupManager::Instance()) consumables->InitializeButtons();
    if (m_RewardToast) {
        if (m_RewardToast->m_Text) m_RewardToast->m_Text->text = m_PendingReward;
        m_RewardToast->SetVisible();
    }
    m_PendingReward.clear();
}

void HudManager::UpdateFbInfo(const std::string& time, bool /*active*/) {
    for (engine::ui::Text* t : m_FbPowerups_TimeRemaining) SetText(t, time);
}

void HudManager::GoToGameOverPopup() {
    if (m_PopupGameOverCams) m_PopupGameOverCams->Initialize(false, true);
}

void HudManager::CloseGameOverPopup() {
    if (m_PopupGameOverCams) m_PopupGameOverCams->ReturnToStart();
}

void HudManager::ShowLeaderboard() { SetActive(Leaderboard, true); }
void HudManager::CloseLeaderboard() { SetActive(Leaderboard, false); }
void HudManager::leaderboardScreenOff() { SetActive(Leaderboard, false); }
void HudManager::CloseVideoAdHolder() { SetActive(VideoAds_Holder, false); }

void HudManager::RefreshMoneyCounters() {
    const std::string points = std::to_string(StorePoints());
    for (engine::ui::Text* t : m_MoneyCounters) SetText(t, points);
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

std::string HudManager::GetLuchador() const {
    const GlobalResources* gr = GlobalResources::Instance();
    const SceneSelector* selector = SceneSelector::Instance();
    const int id = selector ? selector->m_PlayerID : 0;
    if (!gr || id < 0 || id >= static_cast<int>(gr->m_LuchadorNames.size())) return {};
    return gr->m_LuchadorNames[static_cast<size_t>(id)] + "00";
}

std::string HudManager::GetChamp() const {
    const GlobalResources* gr = GlobalResources::Instance();
    const SceneSelector* selector = SceneSelector::Instance();
    const int id = selector ? selector->m_EnemyID : 1;
    if (!gr || id < 0 || id >= static_cast<int>(gr->m_LuchadorNames.size())) return {};
    return gr->m_LuchadorNames[static_cast<size_t>(id)] + "00";
}

void HudManager::Back() {
    // The scene's own top layers (dialogs, the settings) first.
    if (m_EscapeFirst && m_EscapeFirst()) return;
    if (Leaderboard && Leaderboard->activeInHierarchy()) {
        // The ranking opened from the pause menu closes alone.
        CloseLeaderboard();
    } else if (IsGiveUpAsked()) {
        CancelGiveUp();
    } else if (IsStoreOpen()) {
        StoreManager* store = m_Store ? m_Store : StoreManager::Instance();
        if (!store || !store->Back([this] { StoreCloseButton(); })) StoreCloseButton();
    } else if (IsPaused()) {
        ContinueGame();
    } else if (!(m_TutoCanvas && m_TutoCanvas->enabled())) {
        PauseGame();
    }
}

void HudManager::Update() {
    // Escape (Back on phones) opens and closes the pause menu.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Back)) Back();
    ShowPendingReward();
    if (m_ReplayTutorialPending && !IsPaused() && !m_Preparing && !m_GameOverShown &&
        !(m_TutoCanvas && m_TutoCanvas->enabled())) {
        const TouchManager* touch = TouchManager::Instance();
        if (touch && touch->m_IsActive) {
            m_ReplayTutorialPending = false;
            GoToTutoPhase(0);
            DisplayTuto();
        }
    }
    if (m_TimedPeriodBadge) {
        const TimeSingleton* time = TimeSingleton::Instance();
        SetActive(m_TimedPeriodBadge, time && time->IsTimeActive());
    }
    const FightManager* fight = Fight();
    if (!fight || !m_ScoreText || fight->m_Puntos == m_ShownScore) return;
    m_ShownScore = fight->m_Puntos;
    m_ScoreText->text = ScoreToString(m_ShownScore);
}
