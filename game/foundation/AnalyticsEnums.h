#pragma once
#include <cstdint>
#include <string_view>

namespace Zanel::Enums {

// The value names are the names sent.
enum class eAnalyticsEvent : std::int32_t {
    Select_Character = 0,
    Select_Lumbo = 1,
    Select_Kesto = 2,
    FT_Match3 = 3,
    Select_World = 4,
    FT_Completed_World = 5,
    Completed_World = 6,
    FT_Completed_Round = 7,
    Completed_Round = 8,
    Purchase_InApp = 9,
    MAX = 10,
};

enum class eAnalyticsParameter : std::int32_t {
    CharacterID = 0,
    WorldID = 1,
    RoundID = 2,
    ProductID = 3,
    MAX = 4,
};

// "" for a value outside the enum.
std::string_view ToString(eAnalyticsEvent e);
std::string_view ToString(eAnalyticsParameter p);

}  // namespace Zanel::Enums
