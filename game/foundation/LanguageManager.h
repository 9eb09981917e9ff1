#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/foundation/SingletonAsComponent.h"
#include "game/foundation/TextUnit.h"

// Binds text keys to their units, keeps the selected language and answers
// text requests. Persists across scene loads. Lookups never fail loudly: an
// unknown key, language or index is answered with an in-band error text.
class LanguageManager : public SingletonAsComponent<LanguageManager> {
public:
    enum class Lang : std::int32_t { English = 0, Español = 1, French = 2, None = 3 };

    static LanguageManager* Instance() { return GetInstance(); }

    bool WantsUpdate() const override { return false; }
    void Start() override;

    std::string GetText(std::string_view key, int idx, bool useSuffixes);
    // Stores the choice and reloads the title screen so every label is fetched again.
    void SelectLanguage(int idx);
    // Spanish on a Spanish-speaking device, English everywhere else.
    static Lang GetDefaultLanguage();

    Lang SelectedLang = Lang::English;
    std::vector<TextUnit> m_TextUnits;
    std::unordered_map<std::string, std::int32_t> m_KeyBinding;

    // Scene data: when no units are set, they are read from this asset.
    std::string m_TextUnitsAsset = "text/texts.json";

    // Runs the start-up once; a lookup that comes before Start runs it early.
    void EnsureInitialized();

private:
    const std::vector<std::string>* ContentFor(const TextUnit& unit) const;
    bool _initialized = false;
};

// The texts a lookup answers with instead of throwing.
namespace LanguageErrors {
inline constexpr std::string_view UnknownKeyPrefix = "EK: ";
inline constexpr std::string_view UnknownLanguage = "E: UNK LAN";
inline constexpr std::string_view BadIndex = "E: INDEX";
}  // namespace LanguageErrors
