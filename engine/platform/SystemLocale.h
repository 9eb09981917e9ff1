#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The device's preferred display languages, most preferred first, as
// lower-case ISO 639 codes ("es", "en", "fr"). Read from the system once and
// cached; empty when the system names none.
std::vector<std::string> PreferredLanguages();
// The most preferred one, or "" when there is none.
std::string SystemLanguage();
// Pins the answer of both functions (tests, the headless driver, a command
// line option); std::nullopt goes back to what the system says.
void SetSystemLanguageOverride(std::optional<std::string> language);

}  // namespace engine
