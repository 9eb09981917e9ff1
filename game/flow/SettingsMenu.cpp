/*
 * Runs the settings panel: it copies the current volumes, language and account into the controls
 * and passes the player's choices on to the audio, language and preference code. Open refreshes
 * the controls before the panel appears, and a language choice refreshes them again. Scene
 * callbacks, where set, replace the default handling of language and tutorial, while linking needs
 * its callbacks to work at all. Absent widgets are skipped.
 */
#include "game/flow/SettingsMenu.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/audio/AudioManager.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/PrefKeys.h"
#include "game/foundation/SaveHelper.h"
#include "game/leaderboards/RankingAccount.h"
#include "game/store/StoreUi.h"
#include "game/ui/VolumeSlider.h"

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void SettingsMenu::Awake() {
    // The first panel to wake stays the instance; OnDestroy clears the pointer only for that one.
    if (!s_Instance) s_Instance = this;
}

void SettingsMenu::OnDestroy() {
    if (s_Instance == this) s_Instance = nullptr;
}

void SettingsMenu::Open() {
    Refresh();
    SetNote("");
    Show(m_Credits, false);
    Show(m_Root, true);
}

void SettingsMenu::Close() {
    Show(m_Credits, false);
    Show(m_Root, false);
}

bool SettingsMenu::IsOpen() const { return m_Root && m_Root->activeInHierarchy(); }
bool SettingsMenu::CreditsShown() const { return m_Credits && m_Credits->activeInHierarchy(); }

// The card can appear only while the panel is open, but a request to hide it goes through either
// way.
void SettingsMenu::ShowCredits(bool show) { Show(m_Credits, show && IsOpen()); }

bool SettingsMenu::Back() {
    if (CreditsShown()) {
        ShowCredits(false);
        return true;
    }
    if (!IsOpen()) return false;
    Close();
    return true;
}

void SettingsMenu::SetMusicVolume(float v) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->SetMusicPlayerVolume(v);
    // The slider is set without notifying, so a change handler that leads here is not triggered
    // again.
    if (m_Music) m_Music->SetValueWithoutNotify(v);
}

void SettingsMenu::SetEffectsVolume(float v) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->SetEffectsPlayerVolume(v);
    if (m_Effects) m_Effects->SetValueWithoutNotify(v);
}

int SettingsMenu::Language() const {
    const LanguageManager* lang = LanguageManager::TryInstance();
    // Without a manager the answer is 0, which makes ChooseLanguage(0) return early.
    return lang ? static_cast<int>(lang->SelectedLang) : 0;
}

void SettingsMenu::ChooseLanguage(int id) {
    // Only 0 to 2 are accepted, and the current language is a no-op: with 1 selected, both 1 and 3
    // return here.
    if (id < 0 || id > 2 || id == Language()) return;
    // A scene handler takes over completely: neither SelectedLang nor the preference is written
    // here in that case.
    if (m_OnLanguage) {
        m_OnLanguage(id);
    } else if (LanguageManager* lang = LanguageManager::Instance()) {
        // Mid-match the labels already built stay; the next screen reads the new language.
        lang->SelectedLang = static_cast<LanguageManager::Lang>(id);
        engine::PlayerPrefs::SetInt(PrefKeys::SelectedLang, id);
    }
    Refresh();
}

void SettingsMenu::ReplayTutorial() {
    if (m_OnTutorial) {
        Close();
        m_OnTutorial();
        return;
    }
    // With no handler the request is only stored, and the panel stays open so the note can be
    // read.
    engine::PlayerPrefs::SetInt(kReplayTutorialKey, 1);
    SetNote(storeui::Tr("TutorialNextMatch", 0, "The tutorial plays at the start of your next match."));
}

void SettingsMenu::Link() {
    // Eligibility is asked again on the press, since the button's visibility dates from the last
    // Refresh.
    if (!(m_CanLink && m_CanLink()) || !m_OnLink) return;
    Close();
    m_OnLink();
}

void SettingsMenu::Refresh() {
    if (AudioManager::IsAlive()) {
        const AudioManager* audio = AudioManager::Instance();
        if (m_Music) m_Music->SetValueWithoutNotify(audio->MusicVolume());
        if (m_Effects) m_Effects->SetValueWithoutNotify(audio->EffectsVolume());
    }
    const int current = Language();
    for (size_t i = 0; i < m_LanguageMarks.size(); ++i)
        if (m_LanguageMarks[i]) m_LanguageMarks[i]->gameObject()->SetActive(static_cast<int>(i) == current);
    const RankingAccount& account = RankingAccount::Bound();
    std::string name = account.UserName();
    // The account's name comes first, then the saved player name, then the translated guest label.
    if (name.empty()) name = SaveHelper::GetString(SaveHelper::SaveKeys::PLAYER_NAME);
    if (name.empty()) name = storeui::Tr("Guest", 0, "GUEST");
    if (m_Name) m_Name->text = name;
    const std::string id = account.UserID();
    if (m_SupportID) m_SupportID->text = storeui::Tr("SupportID", 0, "SUPPORT ID") + ": " + (id.empty() ? "-" : id);
    const bool canLink = m_CanLink && m_CanLink() && m_OnLink;
    if (m_Link) m_Link->gameObject()->SetActive(canLink);
}

void SettingsMenu::SetNote(const std::string& text) {
    if (m_Note) m_Note->text = text;
}
