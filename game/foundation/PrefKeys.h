#pragma once
#include <string_view>

// Preference keys that components use directly, not through SaveHelper.
// The texts are what stored files hold: never change one.
namespace PrefKeys {
inline constexpr std::string_view PlayerColor = "PlayerColor";
inline constexpr std::string_view MutedMusic = "MutedMusic";
inline constexpr std::string_view MutedSFX = "MutedSFX";
// The settings panel's volumes, in percent (0..100; missing reads as 100).
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
inline constexpr std::string_view SelectedLang = "SelectedLang";
inline constexpr std::string_view LogInType = "LogInType";
inline constexpr std::string_view AdsDelay = "AdsDelay";
inline constexpr std::string_view PurchaseTime = "PurchaseTime";
inline constexpr std::string_view TimeActive = "TimeActive";
inline constexpr std::string_view TimeActivated = "TimeActivated";
// First-time analytics flag of the match-3 event; the per-world and per-round
// flags are built from the event name by the analytics system.
inline constexpr std::string_view FT_Match3 = "FT_Match3";
}  // namespace PrefKeys
