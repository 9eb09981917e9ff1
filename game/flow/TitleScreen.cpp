#include "game/flow/TitleScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MuteCycle.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/SaveHelper.h"
#include "game/presentation/GlobalResources.h"
#include "game/store/StoreManager.h"

using SaveKeys = SaveHelper::SaveKeys;
using Zanel::Enums::eAnalyticsEvent;
using Zanel::Enums::eAnalyticsParameter;

namespace {

AudioManager* Audio() { return AudioManager::TryInstance(); }

const engine::Sprite* SpriteNamed(const char* name) {
    const GlobalResources* gr = GlobalResources::Instance();
    return gr ? gr->GetSprite(name) : nullptr;
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

TitleScreen::TitleScreen() { _instance = this; }

TitleScreen::~TitleScreen() {
    if (_instance == this) _instance = nullptr;
}

void TitleScreen::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void TitleScreen::WriteFirstRunDefaults() {
    for (int i = 0; i < 4; ++i) {
        SaveHelper::TryInitializeInt(SaveKeys::COLOR_HIGHSCORE, i, 1);
        SaveHelper::TryInitializeInt(SaveKeys::CONSUMABLE_STOCK, i, -1);
        SaveHelper::TryInitializeInt(SaveKeys::CAMPAIGN_PROGRESS, i, 0);
    }
    SaveHelper::TryInitializeInt(SaveKeys::OVERALL_HIGHSCORE, 1);
}

void TitleScreen::PreInitialize() {
    if (AudioManager* audio = AudioManager::Instance(); audio && audio->GetCurrentMusicID() != MusicID::Menu_Loop)
        audio->PlayMusic(MusicID::Menu_Loop, false, false, false, 0, 1.0f);
    WriteFirstRunDefaults();
    // The scene builder has usually built the tables already.
    if (GlobalResources* gr = GlobalResources::Instance(); gr && gr->m_ElementSprites.empty()) gr->Initialize();
    SetAudioButtonState();
    if (!m_Loader) m_Loader = LoadingDimmer::Instance();
    if (m_Loader) m_Loader->SceneLoaded();
    m_InputAllowed = true;
    SetActive(Leaderboard, false);
    SetActive(m_Popup_LogIn, false);
    if (!(m_IsAnonAuth && m_IsAnonAuth())) HideLogInButton();
}

void TitleScreen::GoToGameplay() {
    if (!m_InputAllowed) return;
    const SceneSelector* s = SceneSelector::Instance();
    const int player = s ? s->m_PlayerID : 0;
    if (Zanel::Analytics::AnalyticsSystem* a = Zanel::Analytics::EnsureAnalytics()) {
        a->LogEvent(player == 0 ? eAnalyticsEvent::Select_Kesto : eAnalyticsEvent::Select_Lumbo);
        a->LogEvent(eAnalyticsEvent::Select_Character, eAnalyticsParameter::CharacterID, player);
    }
    if (m_Loader) m_Loader->GoToCampaign();
}

void TitleScreen::ChangeLanguage(std::int32_t id) {
    if (id < 0 || id > 2) {
        engine::Log::Warning("TitleScreen: no language " + std::to_string(id));
        return;
    }
    LanguageManager* lang = LanguageManager::Instance();
    if (!lang || static_cast<std::int32_t>(lang->SelectedLang) == id) return;
    lang->SelectLanguage(id);
}

void TitleScreen::ShowStore(bool show) {
    if (StoreManager* store = StoreManager::Instance()) store->ShowStore(show);
}

void TitleScreen::TryShowLeaderboard() { SetActive(Leaderboard, true); }

void TitleScreen::HideLeaderboard() {
    SetActive(Leaderboard, false);
    m_InputAllowed = true;
}

void TitleScreen::SetAudioButtonState() {
    m_AudioState = mutecycle::StateOf(Audio());
    if (m_AudioBtn) m_AudioBtn->sprite = SpriteNamed(mutecycle::SpriteName(m_AudioState));
}

void TitleScreen::MuteUnmute() {
    m_AudioState = mutecycle::Advance(m_AudioState, Audio());
    if (m_AudioBtn) m_AudioBtn->sprite = SpriteNamed(mutecycle::SpriteName(m_AudioState));
}

void TitleScreen::CheckLogin() {
    // Only an anonymous account may link a full one.
    if (!(m_IsAnonAuth && m_IsAnonAuth()) || !m_Popup_LogIn) return;
    HideLogInButton();
    if (m_SubscribePopupClosed) m_SubscribePopupClosed([this] { Handle_OnPopupClosed(); });
    m_Popup_LogIn->SetActive(true);
}

void TitleScreen::Handle_OnPopupClosed() { ShowLogInButton(); }

void TitleScreen::HideLogInButton() {
    if (m_Btn_LogIn) m_Btn_LogIn->interactable = false;
}

void TitleScreen::ShowLogInButton() {
    if (m_Btn_LogIn) m_Btn_LogIn->interactable = true;
}
