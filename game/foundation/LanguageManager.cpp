#include "game/foundation/LanguageManager.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SystemLocale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SceneFlow.h"
#include "game/foundation/PrefKeys.h"

namespace {
constexpr std::string_view kSelectedLangKey = PrefKeys::SelectedLang;
constexpr const char* kTitleScreen = "TitleScreen";

// A stored or chosen number outside the languages we have is damaged input:
// the player reads English, never blank labels.
LanguageManager::Lang Checked(int idx) {
    if (idx >= 0 && idx <= static_cast<int>(LanguageManager::Lang::French)) return static_cast<LanguageManager::Lang>(idx);
    engine::Log::Warning("Language " + std::to_string(idx) + " is not one we have; using English");
    return LanguageManager::Lang::English;
}
}  // namespace

void LanguageManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
    EnsureInitialized();
}

void LanguageManager::EnsureInitialized() {
    if (_initialized) return;
    _initialized = true;

    SelectedLang = engine::PlayerPrefs::HasKey(kSelectedLangKey)
                       ? Checked(engine::PlayerPrefs::GetInt(kSelectedLangKey))
                       : GetDefaultLanguage();
    engine::Log::Info(SelectedLang == Lang::Español ? "ESPAÑOL" : "INGLES");

    if (m_TextUnits.empty() && !m_TextUnitsAsset.empty())
        TextUnit::LoadFile(engine::Assets::Path(m_TextUnitsAsset), m_TextUnits);
    if (m_TextUnits.empty()) return;

    engine::Log::Info("Contains " + std::to_string(m_TextUnits.size()) + " keys");
    for (size_t i = 0; i < m_TextUnits.size(); ++i) {
        // The first unit of a repeated key keeps it.
        if (!m_KeyBinding.emplace(m_TextUnits[i].m_Key, static_cast<std::int32_t>(i)).second)
            engine::Log::Warning("Repeated key: " + m_TextUnits[i].m_Key);
    }
}

const std::vector<std::string>* LanguageManager::ContentFor(const TextUnit& unit) const {
    switch (SelectedLang) {
        case Lang::English: return &unit.m_Content_ENG;
        case Lang::Español: return &unit.m_Content_SPA;
        case Lang::French: return &unit.m_Content_FRE;
        default: return nullptr;
    }
}

std::string LanguageManager::GetText(std::string_view key, int idx, bool useSuffixes) {
    EnsureInitialized();
    auto it = m_KeyBinding.find(std::string(key));
    if (it == m_KeyBinding.end()) return std::string(LanguageErrors::UnknownKeyPrefix) + std::string(key);
    const TextUnit& unit = m_TextUnits[static_cast<size_t>(it->second)];
    const std::vector<std::string>* content = ContentFor(unit);
    if (!content) return std::string(LanguageErrors::UnknownLanguage);
    if (idx < 0 || static_cast<size_t>(idx) >= content->size()) return std::string(LanguageErrors::BadIndex);
    const std::string& text = (*content)[static_cast<size_t>(idx)];
    return useSuffixes ? unit.m_Prefix + text + unit.m_Suffix : text;
}

void LanguageManager::SelectLanguage(int idx) {
    SelectedLang = Checked(idx);
    engine::PlayerPrefs::SetInt(kSelectedLangKey, static_cast<int>(SelectedLang));
    if (SceneFlow* flow = SceneFlow::Current())
        flow->GoToInterload(kTitleScreen);
    else if (engine::SceneManager::IsRegistered(kTitleScreen))
        engine::SceneManager::LoadScene(kTitleScreen);
}

LanguageManager::Lang LanguageManager::GetDefaultLanguage() {
    return engine::SystemLanguage() == "es" ? Lang::Español : Lang::English;
}
