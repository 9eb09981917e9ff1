#include "game/flow/CampaignManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MuteCycle.h"
#include "game/flow/CampaignElement.h"
#include "game/flow/CampaignPowerup.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/SaveHelper.h"
#include "game/presentation/GlobalResources.h"
#include "game/store/StoreManager.h"
#include "game/ui/PulseScaler.h"
#include "game/ui/SliderConversorEdit.h"

using Zanel::Enums::eAnalyticsEvent;
using Zanel::Enums::eAnalyticsParameter;

namespace {

enum WarnKind : unsigned { kWarnPlayer = 1, kWarnBelts = 2, kWarnRounds = 4 };

AudioManager* Audio() { return AudioManager::TryInstance(); }

const engine::Sprite* SpriteNamed(std::string_view name) {
    const GlobalResources* gr = GlobalResources::Instance();
    return gr ? gr->GetSprite(name) : nullptr;
}

void SetActive(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

void Gather(engine::GameObject* parent, std::vector<engine::ui::Image*>& out) {
    out.clear();
    if (!parent) return;
    for (engine::Transform* child : parent->transform()->children())
        if (auto* image = child->gameObject()->GetComponent<engine::ui::Image>()) out.push_back(image);
}

}  // namespace

CampaignManager::CampaignManager() { _instance = this; }

CampaignManager::~CampaignManager() {
    if (_instance == this) _instance = nullptr;
}

void CampaignManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

int CampaignManager::Checked(int value, int lo, int hi, unsigned kind, const char* what) {
    if (value >= lo && value <= hi) return value;
    const int clamped = std::clamp(value, lo, hi);
    if (!(m_Warned & kind)) {
        m_Warned |= kind;
        engine::Log::Warning(std::string("CampaignManager: stored ") + what + " " + std::to_string(value) +
                             " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                             std::to_string(clamped));
    }
    return clamped;
}

void CampaignManager::Start() {
    // 1. Sprite tables (the atlases stay cached for the process: nothing to release).
    // The scene builder has usually built the tables already.
    if (GlobalResources* gr = GlobalResources::Instance(); gr && gr->m_ElementSprites.empty()) gr->Initialize();
    if (!m_Loader) m_Loader = LoadingDimmer::Instance();

    // 2. The character and its belts.
    SceneSelector* selector = SceneSelector::Instance();
    m_PlayerID = Checked(selector ? selector->m_PlayerID : 0, 0, 1, kWarnPlayer, "character id");
    if (selector) selector->m_PlayerID = m_PlayerID;
    m_Belts = Checked(SaveHelper::GetInt(SaveHelper::SaveKeys::CAMPAIGN_PROGRESS, m_PlayerID), 0, kWorlds,
                      kWarnBelts, "belts");

    // 3-4. Cards and the background textures they stand for; the first world's background.
    m_IDs.assign(m_CampaignElements.size(), 0);
    for (size_t i = 0; i < m_CampaignElements.size(); ++i) {
        const int idx = static_cast<int>(i);
        m_IDs[i] = idx % kWorlds;
        if (m_CampaignElements[i]) m_CampaignElements[i]->Initialize(m_IDs[i], idx, m_Belts);
        if (m_BackgroundMaterial && static_cast<size_t>(m_IDs[i]) < m_BGTextures.size())
            m_BackgroundMaterial->SetTexture("_BG0" + std::to_string(i), m_BGTextures[static_cast<size_t>(m_IDs[i])]);
    }
    if (m_BackgroundMaterial) m_BackgroundMaterial->SetColor("_Color", engine::Color(1, 0, 0, 0));

    // 5. Belt medals.
    for (size_t i = 0; i < m_PlayerBelts.size(); ++i) {
        engine::ui::Image* slot = m_PlayerBelts[i];
        if (!slot) continue;
        const bool won = static_cast<int>(i) < m_Belts;
        const int id = i < m_IDs.size() ? m_IDs[i] : static_cast<int>(i) % kWorlds;
        slot->sprite = SpriteNamed(won ? "belt_medal_" + std::to_string(id) : std::string("belt_medal_empty"));
        slot->color = engine::Color(1, 1, 1, won ? 1.0f : 0.2f);
    }

    // 6. The world powerup.
    if (m_Powerup) m_Powerup->Initialize(m_Belts == kWorlds ? m_PlayerID : -1);

    // 7-8. The furthest open world; the slider starts there.
    const int cards = static_cast<int>(m_CampaignElements.size());
    const int last = std::max(0, std::min({m_Belts, 4, cards - 1}));
    if (m_Slider) m_Slider->Initialize(last);
    else if (selector) selector->m_CampaignID = last;

    // 9. The best round ever reached.
    if (m_MaxRounds) {
        std::string caption = "BEST ROUND: ";
        if (LanguageManager::IsAlive()) caption = LanguageManager::Instance()->GetText("MaxRound", 0, true);
        m_MaxRounds->text = caption + std::to_string(SaveHelper::GetInt(SaveHelper::SaveKeys::COLOR_HIGHSCORE, m_PlayerID));
    }

    // 10. Pop-ups and panels hidden.
    if (StoreManager* store = StoreManager::Instance()) store->ShowStore(false);
    SetActive(StoreInformationPopup, false);
    for (engine::GameObject* popup : StorePurchasePopup) SetActive(popup, false);
    CloseFacebookHolder();

    // 11-13.
    SetMuteButtonState();
    Gather(Markers, m_LevelMarkers);
    Gather(Masks, m_SpriteMasks);
    SetRoundCounter(last);
    if (m_PlayButtonScaler) m_PlayButtonScaler->SetPulsing(false);
    if (m_Loader) m_Loader->SceneLoaded();
}

void CampaignManager::SetMarker(size_t i, bool on) {
    if (i < m_LevelMarkers.size() && m_LevelMarkers[i]) SetActive(m_LevelMarkers[i]->gameObject(), on);
    if (i < m_SpriteMasks.size() && m_SpriteMasks[i]) SetActive(m_SpriteMasks[i]->gameObject(), on);
}

void CampaignManager::SetRoundCounter(int chosen) {
    if (chosen >= 0 && chosen < kWorlds)
        m_Rounds_count = Checked(SaveHelper::GetRoundProgress(chosen, m_PlayerID), 0, kMaxRounds, kWarnRounds,
                                 "round progress");
    const size_t count = std::max(m_LevelMarkers.size(), m_SpriteMasks.size());
    const bool locked = m_Belts < chosen;
    for (size_t i = 0; i < count; ++i) {
        const int idx = static_cast<int>(i);
        SetMarker(i, !locked && (idx == m_Rounds_count || (m_Rounds_count == kMaxRounds && idx == kMaxRounds - 1)));
    }
}

void CampaignManager::SetRoundCounter() { SetRoundCounter(0); }

void CampaignManager::EnablePlayButton(int chosen) {
    const bool open = m_Belts >= chosen;
    if (m_PlayButton) m_PlayButton->interactable = open;
    if (m_PlayButton_OnStage) m_PlayButton_OnStage->interactable = open;
    if (m_PlayButtonScaler) m_PlayButtonScaler->SetPulsing(open);
}

bool CampaignManager::PlayEnabled() const { return m_PlayButton && m_PlayButton->IsInteractable(); }
bool CampaignManager::PlayPulsing() const { return m_PlayButtonScaler && m_PlayButtonScaler->IsPulsing(); }

void CampaignManager::GoToMatch3() {
    // A second press while the fade runs would restart it.
    if (!m_InputAllowed) return;
    m_InputAllowed = false;
    const SceneSelector* selector = SceneSelector::Instance();
    if (Zanel::Analytics::AnalyticsSystem* analytics = Zanel::Analytics::EnsureAnalytics()) {
        if (analytics->TryBurnFirstTimeEventPermission(eAnalyticsEvent::FT_Match3, {}))
            analytics->LogEvent(eAnalyticsEvent::FT_Match3);
        analytics->LogEvent(eAnalyticsEvent::Select_World, eAnalyticsParameter::WorldID,
                            selector ? selector->m_CampaignID : 0);
    }
    if (m_Loader) m_Loader->GoToMatch3();
}

void CampaignManager::ReturnToTitleScreen() {
    if (!m_InputAllowed) return;
    m_InputAllowed = false;
    if (m_Loader) m_Loader->GoToMenu();
}

void CampaignManager::ShowStore(bool show) {
    if (StoreManager* store = StoreManager::Instance()) store->ShowStore(show);
}

void CampaignManager::TryShowLeaderboard() {
    if (!Leaderboard) return;
    m_InputAllowed = false;
    SetActive(Leaderboard, true);
}

void CampaignManager::HideLeaderboard() {
    SetActive(Leaderboard, false);
    m_InputAllowed = true;
}

void CampaignManager::SetMuteButtonState() {
    m_AudioState = mutecycle::StateOf(Audio());
    if (m_AudioBtn) m_AudioBtn->sprite = SpriteNamed(mutecycle::SpriteName(m_AudioState));
}

void CampaignManager::MuteUnmute() {
    m_AudioState = mutecycle::Advance(m_AudioState, Audio());
    if (m_AudioBtn) m_AudioBtn->sprite = SpriteNamed(mutecycle::SpriteName(m_AudioState));
}

void CampaignManager::MuteUnmute(engine::ui::Image*) { MuteUnmute(); }

void CampaignManager::CloseFacebookHolder() {
    SetActive(FacebookLogin, false);
    SetActive(FacebookLogOut, false);
}
