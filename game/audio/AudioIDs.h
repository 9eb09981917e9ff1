#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The audio ids every part of the game plays sounds by. Each set ends with
// None: no sound, no track. The values index the scene data's entries.

enum class MusicID : std::int32_t { Menu_Intro = 0, Menu_Loop = 1, Game_Loop = 2, None = 3 };

enum class P_SfxID : std::int32_t {
    Button_Click = 0,
    Match3_Element_Selected = 1,
    Match3_Elements = 2,
    Match3_Powerup_Selected = 3,
    Match3_Powerup = 4,
    Hit_Stomp = 5,
    Hit_Buttsquash = 6,
    Hit_Headbutt = 7,
    Hit_Lemon = 8,
    Hit_Mango = 9,
    Hit_Guava = 10,
    Hit_Pnple = 11,
    Hit_Hurt = 12,
    Game_Start_Bell = 13,
    Next_Round_Bell = 14,
    MAIN_BUTTON_UI = 15,
    None = 16,
};

enum class P_LoopID : std::int32_t { Background_Shouts_Loop = 0, None = 1 };

// The voice-line channel exists but has no lines yet.
enum class P_VoiceID : std::int32_t { None = 0 };

// How the end of a track is timed.
enum class MusicSwitchType : std::int32_t { None = 0, Crossfade_Standard = 1, Crossfade_Offset_Type1 = 2, Crossfade_Offset_Type2 = 3 };

inline constexpr int kMusicIDCount = static_cast<int>(MusicID::None);
inline constexpr int kSfxIDCount = static_cast<int>(P_SfxID::None);
inline constexpr int kLoopIDCount = static_cast<int>(P_LoopID::None);
inline constexpr int kVoiceIDCount = static_cast<int>(P_VoiceID::None);

// The ids' own names ("Game_Loop", "Hit_Stomp", "None"), as logs and the
// driver's state show them.
std::string_view ToString(MusicID id);
std::string_view ToString(P_SfxID id);
std::string_view ToString(P_LoopID id);
std::string_view ToString(P_VoiceID id);
std::string_view ToString(MusicSwitchType type);

std::optional<MusicID> MusicIDFromName(std::string_view name);
std::optional<P_SfxID> SfxIDFromName(std::string_view name);
std::optional<P_LoopID> LoopIDFromName(std::string_view name);
