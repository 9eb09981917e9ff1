#include "game/foundation/SaveHelper.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

thread_local std::string SaveHelper::m_HelperString;

namespace {

// Builds a key on the stack: reads and writes of indexed keys allocate nothing.
class KeyBuffer {
public:
    KeyBuffer& Append(std::string_view text) {
        const std::size_t n = std::min(text.size(), sizeof m_Data - m_Size);
        std::memcpy(m_Data + m_Size, text.data(), n);
        m_Size += n;
        return *this;
    }
    KeyBuffer& Append(std::int32_t value) {
        auto [end, ec] = std::to_chars(m_Data + m_Size, m_Data + sizeof m_Data, value);
        if (ec == std::errc()) m_Size = static_cast<std::size_t>(end - m_Data);
        return *this;
    }
    std::string_view View() const { return {m_Data, m_Size}; }

private:
    // Longest key string (25) + two ids (11 each) + separators fits easily.
    char m_Data[64];
    std::size_t m_Size = 0;
};

bool Known(SaveHelper::SaveKeys key) {
    const auto i = static_cast<std::int32_t>(key);
    return i >= 0 && static_cast<std::size_t>(i) < SaveHelper::m_SaveStrings.size();
}

KeyBuffer Indexed(SaveHelper::SaveKeys key, std::int32_t idx) {
    KeyBuffer b;
    b.Append(SaveHelper::GetStringKey(key)).Append(idx);
    return b;
}

KeyBuffer Score(std::int32_t playerID, std::int32_t campaignID) {
    KeyBuffer b;
    b.Append(SaveHelper::GetStringKey(SaveHelper::SaveKeys::USER_SCORE)).Append("_").Append(playerID);
    b.Append("_").Append(campaignID);
    return b;
}

// C# int addition wraps; signed overflow must not be undefined here.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void HelperKey(std::string_view key) { SaveHelper::m_HelperString.assign(key); }

void InitializeHelperKey(std::string_view key, std::int32_t value) {
    HelperKey(key);
    if (!PlayerPrefs::HasKey(SaveHelper::m_HelperString)) PlayerPrefs::SetInt(SaveHelper::m_HelperString, value);
}

void AddToHelperKey(std::string_view key, std::int32_t value) {
    HelperKey(key);
    PlayerPrefs::SetInt(SaveHelper::m_HelperString,
                        WrappingAdd(PlayerPrefs::GetInt(SaveHelper::m_HelperString), value));
}

}  // namespace

std::string_view SaveHelper::GetStringKey(SaveKeys key) {
    return Known(key) ? m_SaveStrings[static_cast<std::size_t>(key)] : std::string_view{};
}

void SaveHelper::TryInitializeInt(SaveKeys key, std::int32_t value) {
    if (Known(key)) InitializeHelperKey(GetStringKey(key), value);
}

void SaveHelper::TryInitializeInt(SaveKeys key, std::int32_t idx, std::int32_t value) {
    if (Known(key)) InitializeHelperKey(Indexed(key, idx).View(), value);
}

void SaveHelper::SetInt(SaveKeys key, std::int32_t value) {
    if (Known(key)) PlayerPrefs::SetInt(GetStringKey(key), value);
}

void SaveHelper::SetInt(SaveKeys key, std::int32_t idx, std::int32_t value) {
    if (Known(key)) PlayerPrefs::SetInt(Indexed(key, idx).View(), value);
}

void SaveHelper::SetString(SaveKeys key, std::string_view value) {
    if (Known(key)) PlayerPrefs::SetString(GetStringKey(key), value);
}

void SaveHelper::AddToInt(SaveKeys key, std::int32_t value) {
    if (Known(key)) AddToHelperKey(GetStringKey(key), value);
}

void SaveHelper::AddToInt(SaveKeys key, std::int32_t idx, std::int32_t value) {
    if (Known(key)) AddToHelperKey(Indexed(key, idx).View(), value);
}

std::int32_t SaveHelper::GetInt(SaveKeys key) { return Known(key) ? PlayerPrefs::GetInt(GetStringKey(key)) : 0; }

std::int32_t SaveHelper::GetInt(SaveKeys key, std::int32_t idx) {
    return Known(key) ? PlayerPrefs::GetInt(Indexed(key, idx).View()) : 0;
}

std::string SaveHelper::GetString(SaveKeys key) {
    return Known(key) ? PlayerPrefs::GetString(GetStringKey(key)) : std::string();
}

std::int32_t SaveHelper::GetScore(std::int32_t playerID, std::int32_t campaignID) {
    return PlayerPrefs::GetInt(Score(playerID, campaignID).View(), 0);
}

void SaveHelper::SetScore(std::int32_t playerID, std::int32_t campaignID, std::int32_t score) {
    PlayerPrefs::SetInt(Score(playerID, campaignID).View(), score);
}

std::optional<SaveHelper::SaveKeys> SaveHelper::RoundProgressKey(std::int32_t campaignID) {
    if (campaignID < 0 || campaignID > 4) return std::nullopt;
    return static_cast<SaveKeys>(static_cast<std::int32_t>(SaveKeys::ROUND_PROGRESS_CAMPAIGN_0) + campaignID);
}

std::int32_t SaveHelper::GetRoundProgress(std::int32_t campaignID, std::int32_t playerID) {
    const auto key = RoundProgressKey(campaignID);
    return key ? GetInt(*key, playerID) : 0;
}

void SaveHelper::SetRoundProgress(std::int32_t campaignID, std::int32_t playerID, std::int32_t rounds) {
    if (const auto key = RoundProgressKey(campaignID)) SetInt(*key, playerID, rounds);
}

std::string SaveHelper::IndexedKey(SaveKeys key, std::int32_t idx) { return std::string(Indexed(key, idx).View()); }

std::string SaveHelper::ScoreKey(std::int32_t playerID, std::int32_t campaignID) {
    return std::string(Score(playerID, campaignID).View());
}
