/*
 * Translates the audio ids to their text names and back through one constant table per named id
 * type. Each table follows the order of its enum, so an id's value doubles as its index. Reading a
 * value outside the table gives "None", while looking up an unknown name gives an empty optional.
 * Adding or moving an enum value means changing its table in the same way.
 */
#include "game/audio/AudioIDs.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 4> kMusic{"Menu_Intro", "Menu_Loop", "Game_Loop", "None"};
constexpr std::array<std::string_view, 17> kSfx{
    "Button_Click", "Match3_Element_Selected", "Match3_Elements", "Match3_Powerup_Selected", "Match3_Powerup", "Hit_Stomp",
    "Hit_Buttsquash", "Hit_Headbutt", "Hit_Lemon", "Hit_Mango", "Hit_Guava", "Hit_Pnple", "Hit_Hurt", "Game_Start_Bell",
    "Next_Round_Bell", "MAIN_BUTTON_UI", "None"};
constexpr std::array<std::string_view, 2> kLoop{"Background_Shouts_Loop", "None"};
constexpr std::array<std::string_view, 4> kSwitch{"None", "Crossfade_Standard", "Crossfade_Offset_Type1", "Crossfade_Offset_Type2"};

template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, std::int32_t v) {
    // The sign is tested before the cast, because a negative value turned into size_t would become
    // a huge index.
    return v >= 0 && static_cast<size_t>(v) < N ? names[static_cast<size_t>(v)] : std::string_view("None");
}

template <class E, size_t N>
std::optional<E> Find(const std::array<std::string_view, N>& names, std::string_view name) {
    // The match is exact and case-sensitive. "None" is an ordinary entry, so looking it up in kSfx
    // gives P_SfxID::None (16), not nullopt.
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string_view ToString(MusicID id) { return NameAt(kMusic, static_cast<std::int32_t>(id)); }
std::string_view ToString(P_SfxID id) { return NameAt(kSfx, static_cast<std::int32_t>(id)); }
std::string_view ToString(P_LoopID id) { return NameAt(kLoop, static_cast<std::int32_t>(id)); }
std::string_view ToString(P_VoiceID) { return "None"; }
std::string_view ToString(MusicSwitchType type) { return NameAt(kSwitch, static_cast<std::int32_t>(type)); }

std::optional<MusicID> MusicIDFromName(std::string_view name) { return Find<MusicID>(kMusic, name); }
std::optional<P_SfxID> SfxIDFromName(std::string_view name) { return Find<P_SfxID>(kSfx, name); }
std::optional<P_LoopID> LoopIDFromName(std::string_view name) { return Find<P_LoopID>(kLoop, name); }
