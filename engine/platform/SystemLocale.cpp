#include "engine/platform/SystemLocale.h"

#include <SDL.h>

#include <cctype>
#include <mutex>

namespace engine {
namespace {

std::string Normalise(const char* code) {
    std::string out;
    for (const char* p = code; p && *p && *p != '_' && *p != '-' && *p != '.' && *p != '@'; ++p)
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    return out;
}

struct LocaleState {
    std::mutex mutex;
    bool loaded = false;
    std::vector<std::string> system;
    std::optional<std::vector<std::string>> pinned;
};

LocaleState& State() {
    static LocaleState s;
    return s;
}

// SDL asks the OS each call and allocates; the answer does not change while we run.
std::vector<std::string> ReadSystem() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string code = Normalise(l->language);
        if (!code.empty() && code != "c" && code != "posix") out.push_back(std::move(code));
    }
    SDL_free(list);
    return out;
}

}  // namespace

std::vector<std::string> PreferredLanguages() {
    LocaleState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.pinned) return *s.pinned;
    if (!s.loaded) {
        s.system = ReadSystem();
        s.loaded = true;
    }
    return s.system;
}

std::string SystemLanguage() {
    const auto all = PreferredLanguages();
    return all.empty() ? std::string() : all.front();
}

void SetSystemLanguageOverride(std::optional<std::string> language) {
    LocaleState& s = State();
    std::lock_guard lock(s.mutex);
    if (!language) {
        s.pinned.reset();
        return;
    }
    std::vector<std::string> one;
    std::string code = Normalise(language->c_str());
    if (!code.empty()) one.push_back(std::move(code));
    s.pinned = std::move(one);
}

}  // namespace engine
