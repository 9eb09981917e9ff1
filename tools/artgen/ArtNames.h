#pragma once
// Every sprite name the game and its scenes look up, and the frame tables
// that turn animation states into name suffixes. Header-only and free of
// cairo so the game, the tests and the generator share one list.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace artgen {

inline constexpr int kWorlds = 5;
inline constexpr int kColours = 4;
inline constexpr int kCharacters = 2;
// The title backdrops are cut in this many horizontal bands (title_bg_<k>_<band>).
inline constexpr int kTitleBackdropBands = 4;
inline constexpr int kPowerupTypes = 4;
inline constexpr int kMovesPerCharacter = 4;

// Colour ids 0..3 in the order of the destroy effects RoundHitBlue..Green.
inline constexpr std::array<std::string_view, kColours> kColourNames{"blue", "yellow", "red", "green"};

// GlobalResources.m_LuchadorNames, by character id (0 kesto, 1 lumbo).
inline constexpr std::array<std::string_view, kCharacters> kLuchadorNames{"kesto_", "lumbo_"};
inline constexpr std::array<std::string_view, kCharacters> kCharacterDisplayNames{"KESTO", "LUMBO"};

// GlobalResources.m_PowerupNames, by powerup type.
inline constexpr std::array<std::string_view, kPowerupTypes> kPowerupNames{
    "powerup_horizontal", "powerup_vertical", "powerup_cross", "powerup_radial"};

// Scene sprites that the generator names itself.
inline constexpr std::string_view kEmptySprite = "empty";          // m_ElementsEmpty
inline constexpr std::string_view kLineSprite = "line_normal";     // m_ElementLine
inline constexpr std::string_view kBadLineSprite = "line_warning"; // m_ElementBadLine
inline constexpr std::string_view kHandSprite = "tutorial_hand";
inline constexpr std::string_view kLockSprite = "powerup_locked";  // consumable m_IconWhenLocked too

// Hit-move prefix of each world's fighter frames (LuchadoresAnimation,
// UpdateSprite): the numbers deliberately do not follow the world order.
inline constexpr std::array<std::string_view, kWorlds> kHitWorldPrefixes{
    "campaign3_", "campaign2_", "campaign4_", "campaign5_", "campaign1_"};
// Slime prefix by the chain colour id that slimed the fighter.
inline constexpr std::array<std::string_view, kColours> kSlimePrefixes{"green_", "blue_", "orange_", "yellow_"};
// Only world 1 slimes its fighters.
inline constexpr int kSlimeWorld = 1;
// A fighter frame is drawn in a square of this side, its centre the pivot;
// the atlas keeps only the drawn part of it (trimmed, pivot moved to match).
inline constexpr int kFighterFramePx = 300;  // 1.5 world units at 200 px per unit

struct FrameDef {
    std::string_view id;  // sprite-name suffix (m_FrameID)
    float time;           // seconds at speed 1 (m_FrameTime)
};
struct AnimationDef {
    std::string_view name;  // m_AnimationName
    std::vector<FrameDef> frames;
};

// GlobalResources.m_ElementAnimations, indexed by MatchThreeElement::AnimationStates.
inline const std::vector<AnimationDef>& ElementAnimations() {
    static const std::vector<AnimationDef> table{
        {"NORMAL", {{"_idle0", 0.2f}, {"_idle1", 0.2f}, {"_idle2", 0.2f}}},
        {"SELECTED", {{"_sel0", 0.2f}, {"_sel1", 0.2f}, {"_sel2", 0.2f}}},
        {"DESTROYED", {{"_die0", 0.05f}, {"_die1", 0.05f}, {"_die2", 0.06f}, {"_die3", 0.06f}}},
        {"POWERUP_NORMAL", {{"_pidle0", 0.14f}, {"_pidle1", 0.14f}, {"_pidle2", 0.14f}, {"_pidle3", 0.14f}}},
        {"POWERUP_SELECTED", {{"_psel0", 0.08f}, {"_psel1", 0.08f}, {"_psel2", 0.08f}, {"_psel3", 0.08f}}},
        // No transition leads here; it shares the destroy frames.
        {"POWERUP_DESTROYED", {{"_die0", 0.05f}, {"_die1", 0.05f}, {"_die2", 0.06f}, {"_die3", 0.06f}}},
        {"POWERUP_ACTIVE", {{"_plive0", 0.05f}, {"_plive1", 0.05f}, {"_plive2", 0.05f}, {"_plive3", 0.05f}}},
    };
    return table;
}

// GlobalResources.m_LuchadorAnimations, in LuchadoresAnimation::AnimationStates order.
// Hit impact frames line up with the sound delays (0.5 s for kinds 0 and 1,
// 0.3 s for the headbutt and the fourth move).
inline const std::vector<AnimationDef>& LuchadorAnimations() {
    static const std::vector<AnimationDef> table{
        {"HIT_0", {{"hit0_0", 0.2f}, {"hit0_1", 0.2f}, {"hit0_2", 0.3f}, {"hit0_3", 0.15f}}},
        {"HURT", {{"hurt_0", 0.12f}, {"hurt_1", 0.16f}, {"hurt_2", 0.16f}}},
        {"HIT_1", {{"hit1_0", 0.2f}, {"hit1_1", 0.2f}, {"hit1_2", 0.3f}, {"hit1_3", 0.15f}}},
        {"HIT_2", {{"hit2_0", 0.12f}, {"hit2_1", 0.12f}, {"hit2_2", 0.3f}, {"hit2_3", 0.15f}}},
        {"HIT_3", {{"hit3_0", 0.12f}, {"hit3_1", 0.12f}, {"hit3_2", 0.3f}, {"hit3_3", 0.15f}}},
        {"DEFEAT", {{"defeat_0", 0.15f}, {"defeat_1", 0.15f}, {"defeat_2", 0.3f}, {"defeat_3", 0.6f}}},
        {"IDLE", {{"00", 0.18f}, {"01", 0.18f}, {"02", 0.18f}, {"03", 0.18f}}},
        {"SLIMED", {{"slimed_0", 0.12f}, {"slimed_1", 0.16f}, {"slimed_2", 0.16f}}},
    };
    return table;
}
inline constexpr int kLuchadorHit0 = 0, kLuchadorHurt = 1, kLuchadorHit1 = 2, kLuchadorHit2 = 3,
                     kLuchadorHit3 = 4, kLuchadorDefeat = 5, kLuchadorIdle = 6, kLuchadorSlimed = 7;

inline std::string D(int v) { return std::to_string(v); }
inline std::string S(std::string_view v) { return std::string(v); }

// m_ElementNames (world 0), m_ElementNames2 .. m_ElementNames5, entry = colour id.
inline std::string ElementName(int world, int colour) {
    return "elem" + D(world) + "_" + S(kColourNames[static_cast<size_t>(colour)]);
}

// Combo counter icons (HUDCombosManager::CountersSetup).
inline std::string CounterIdleIcon(int world, int colour) {
    return "hit_campaign" + D(world + 1) + "_" + D(colour);
}
inline std::string CounterLitIcon(int world, int colour) {
    return world == 0 ? "hitBig" + D(colour) : "hitBig_campaign" + D(world + 1) + "_" + D(colour);
}
inline std::string CounterEnemyIcon(int world, int colour) { return CounterLitIcon(world, colour) + "_old"; }

// LuchadoresFX move-name effects, index = move + character * kMovesPerCharacter.
inline std::string MoveNameSprite(bool spanish, int index) {
    return std::string(spanish ? "fx_move_spa_" : "fx_move_eng_") + D(index);
}

// Names drawn into the move-name sprites, by the same index.
inline constexpr std::array<std::string_view, kCharacters * kMovesPerCharacter> kMoveNamesEng{
    "STOMP!", "BUTT SLAM!", "HEADBUTT!", "KESTO BOMB!",
    "MEGA STOMP!", "BUTT QUAKE!", "SKULL CRUSH!", "LUMBO SPLASH!"};
inline constexpr std::array<std::string_view, kCharacters * kMovesPerCharacter> kMoveNamesSpa{
    "¡PISOTÓN!", "¡SENTÓN!", "¡CABEZAZO!", "¡BOMBA KESTO!",
    "¡MEGA PISOTÓN!", "¡SENTÓN SÍSMICO!", "¡TESTARAZO!", "¡PLANCHA LUMBO!"};

// Fighter sprite names of one world's character resource.
inline std::vector<std::string> CharacterSpriteNames(int world) {
    std::vector<std::string> out;
    const auto& anims = LuchadorAnimations();
    for (int c = 0; c < kCharacters; ++c) {
        const std::string n = S(kLuchadorNames[static_cast<size_t>(c)]);
        for (int s : {kLuchadorIdle, kLuchadorHurt, kLuchadorDefeat})
            for (const auto& f : anims[static_cast<size_t>(s)].frames) out.push_back(n + S(f.id));
        for (int s : {kLuchadorHit0, kLuchadorHit1, kLuchadorHit2, kLuchadorHit3})
            for (const auto& f : anims[static_cast<size_t>(s)].frames)
                out.push_back(n + S(kHitWorldPrefixes[static_cast<size_t>(world)]) + S(f.id));
        if (world == kSlimeWorld)
            for (auto prefix : kSlimePrefixes)
                for (const auto& f : anims[kLuchadorSlimed].frames) out.push_back(n + S(prefix) + S(f.id));
    }
    return out;
}

inline std::string CharacterResourcePath(int world) {
    return "CharacterResources/P_CharacterResources_Campaign" + D(world);
}

// Every name the game and its scenes look up in the global sprite table.
inline std::vector<std::string> GlobalSpriteNames() {
    std::vector<std::string> out;
    auto add = [&](std::string s) { out.push_back(std::move(s)); };
    const auto& anims = ElementAnimations();
    auto framesOf = [&](size_t state) { return anims[state].frames; };

    // Board: elements of every world, powerups, lines, tutorial hand.
    for (int w = 0; w < kWorlds; ++w)
        for (int c = 0; c < kColours; ++c)
            for (size_t s : {0u, 1u, 2u})
                for (const auto& f : framesOf(s)) add(ElementName(w, c) + S(f.id));
    for (auto p : kPowerupNames) {
        for (size_t s : {3u, 4u, 6u})
            for (const auto& f : framesOf(s)) add(S(p) + S(f.id));
        for (const auto& f : framesOf(2)) add(S(p) + S(f.id));
    }
    add(S(kEmptySprite));
    add(S(kLineSprite));
    add(S(kBadLineSprite));
    add(S(kHandSprite));
    add("white");

    // Combo counters, anger meter, health bars.
    for (int w = 0; w < kWorlds; ++w)
        for (int c = 0; c < kColours; ++c) {
            add(CounterIdleIcon(w, c));
            add(CounterLitIcon(w, c));
            add(CounterEnemyIcon(w, c));
        }
    add("counter_bg");
    add("anger_frame");
    add("anger_segment");
    for (int c = 0; c < kCharacters; ++c) add("barra" + D(c));
    add("barra_bleed");
    add("barra_frame");

    // Fighter pictures of the global table (HudManager::GetLuchador, title screen).
    for (auto n : kLuchadorNames) add(S(n) + "00");

    // Move announcements and effect images.
    for (int i = 0; i < kCharacters * kMovesPerCharacter; ++i) {
        add(MoveNameSprite(false, i));
        add(MoveNameSprite(true, i));
    }
    for (int c = 0; c < kCharacters; ++c) {
        add("fx_" + D(c));
        add("subfx_" + D(c));
    }

    // Versus banner between rounds.
    for (int c = 0; c < kCharacters; ++c) {
        add("nerdIcon_" + D(c));
        add("letrero_" + D(c));
        add("versus_barra_" + D(c));
    }
    add("versus_vs");

    // Match HUD.
    for (int w = 0; w < kWorlds; ++w) add("Place_" + D(w));
    for (auto n : {"good_job", "good_job_es", "good_job_fr", "ko_banner", "final_round", "round_final",
                   "Btn_MusicNSounds", "Btn_MuteMusic", "Btn_MuteAll"})
        add(n);

    // Panels and buttons (nine-slice) and icons.
    for (auto n : {"panel", "panel_dark", "panel_header", "button_green", "button_blue", "button_red",
                   "button_yellow", "button_grey", "button_round", "consumable_button", "pill", "slider_track",
                   "slider_fill", "slider_knob"})
        add(n);
    for (auto n : {"icon_pause", "icon_play", "icon_home", "icon_restart", "icon_store", "icon_close",
                   "icon_back", "icon_next", "icon_leaderboard", "icon_video", "icon_coin", "icon_check",
                   "icon_star", "icon_login", "icon_turns", "icon_settings", "flag_en", "flag_es", "flag_fr"})
        add(n);

    // Title screen and character choice.
    add("title_logo");
    for (int c = 0; c < kCharacters; ++c) add("char_icon_" + D(c));
    add("char_bg_selected");
    add("app_icon");
    for (int c = 0; c < kCharacters; ++c)
        for (int band = 0; band < kTitleBackdropBands; ++band) add("title_bg_" + D(c) + "_" + D(band));
    add("title_card");

    // Campaign map.
    for (int w = 0; w < kWorlds; ++w) {
        add("campaign_" + D(w));
        add("campaign_" + D(w) + "_locked");
        add("belt_medal_" + D(w));
    }
    add("belt_medal_empty");
    add("arcade");
    add("arcade_locked");
    add(S(kLockSprite));
    add("round_marker");
    add("round_marker_mask");

    // Ranking screen.
    for (auto n : {"ranking_tab", "ranking_tab_selected", "ranking_world_holder", "ranking_world_holder_selected"})
        add(n);
    for (int w = 1; w <= kWorlds; ++w) {
        add("ranking_world_" + D(w));
        add("ranking_world_" + D(w) + "_selected");
    }
    for (auto n : {"ranking_row", "ranking_row_own", "ranking_picture_frame", "ranking_default_picture"}) add(n);
    for (int r = 1; r <= 5; ++r) add("ranking_rank_" + D(r));

    // Store.
    for (int i = 0; i < 3; ++i) add("coin_pack_" + D(i));

    // Particle textures for the effect presets.
    for (auto n : {"soft", "spark", "star", "confetti", "coin", "lightning", "drop", "smoke", "ring", "heart",
                   "flare", "shard", "beam"})
        add("particle_" + S(n));
    return out;
}

}  // namespace artgen
