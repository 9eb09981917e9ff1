#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every preference the game keeps goes through here (or PrefKeys.h): the enum
// names the key, indexed forms append a character, world or powerup id.
class SaveHelper {
public:
    enum class SaveKeys : std::int32_t {
        PLAYER_COLOR = 0,
        CONSUMABLE_STOCK = 1,
        COLOR_HIGHSCORE = 2,
        OVERALL_HIGHSCORE = 3,
        CAMPAIGN_PROGRESS = 4,
        ROUND_PROGRESS = 5,
        STORE_POINTS = 6,
        STORE_ACCESSED = 7,
        PLAYER_NAME = 8,
        IS_ADULT = 9,
        LOGININIT = 10,
        USER_SCORE = 11,
        ROUND_PROGRESS_CAMPAIGN_0 = 12,
        ROUND_PROGRESS_CAMPAIGN_1 = 13,
        ROUND_PROGRESS_CAMPAIGN_2 = 14,
        ROUND_PROGRESS_CAMPAIGN_3 = 15,
        ROUND_PROGRESS_CAMPAIGN_4 = 16,
    };

    // Indexed by SaveKeys. These texts are what stored files hold.
    static constexpr std::array<std::string_view, 17> m_SaveStrings = {
        "PlayerColor",
        "Stock_Consumable",
        "Highscore_Color",
        "Highscore_Overall",
        "Campaign_Progress",
        "Round_Progress",
        "StorePoints",
        "StoreAccessed",
        "PlayerName",
        "IsAdult",
        "InicioSesion",
        "Puntuacion",
        "Round_Progress_Campaign_0",
        "Round_Progress_Campaign_1",
        "Round_Progress_Campaign_2",
        "Round_Progress_Campaign_3",
        "Round_Progress_Campaign_4",
    };

    // Scratch: the last key built by the initialise and add operations. Per
    // thread, so a worker using SaveHelper cannot race the main thread.
    static thread_local std::string m_HelperString;

    SaveHelper() = delete;

    // Empty for a value outside the enum.
    static std::string_view GetStringKey(SaveKeys key);

    // Write only when the key has no entry at all (whatever its value or type).
    static void TryInitializeInt(SaveKeys key, std::int32_t value);
    static void TryInitializeInt(SaveKeys key, std::int32_t idx, std::int32_t value);

    static void SetInt(SaveKeys key, std::int32_t value);
    static void SetInt(SaveKeys key, std::int32_t idx, std::int32_t value);
    static void SetString(SaveKeys key, std::string_view value);

    // Missing reads as 0; no clamping (the sum wraps like 32-bit arithmetic).
    static void AddToInt(SaveKeys key, std::int32_t value);
    static void AddToInt(SaveKeys key, std::int32_t idx, std::int32_t value);

    static std::int32_t GetInt(SaveKeys key);
    static std::int32_t GetInt(SaveKeys key, std::int32_t idx);
    static std::string GetString(SaveKeys key);

    // "Puntuacion_{character}_{world}"; overwritten, never maximised here.
    static std::int32_t GetScore(std::int32_t playerID, std::int32_t campaignID);
    static void SetScore(std::int32_t playerID, std::int32_t campaignID, std::int32_t score);

    // World 0..4 -> ROUND_PROGRESS_CAMPAIGN_0..4; any other world has none.
    static std::optional<SaveKeys> RoundProgressKey(std::int32_t campaignID);
    // Round progress of a character in a world: 0 / nothing outside worlds 0..4.
    static std::int32_t GetRoundProgress(std::int32_t campaignID, std::int32_t playerID);
    static void SetRoundProgress(std::int32_t campaignID, std::int32_t playerID, std::int32_t rounds);

    // The key texts, for tools, tests and debug lines.
    static std::string IndexedKey(SaveKeys key, std::int32_t idx);
    static std::string ScoreKey(std::int32_t playerID, std::int32_t campaignID);
};
