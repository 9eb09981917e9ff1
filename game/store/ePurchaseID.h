#pragma once
#include <cstdint>
#include <string_view>

namespace Zanel::Enums {

// The value names are sent to analytics as the product id.
enum class ePurchaseID : std::int32_t {
    Coins_S = 0,
    Coins_M = 1,
    Coins_B = 2,
    PowerUp_0 = 3,
    PowerUp_1 = 4,
    PowerUp_2 = 5,
    PowerUp_3 = 6,
    MAX = 7,
};

// "" for a value outside the enum.
constexpr std::string_view ToString(ePurchaseID id) {
    switch (id) {
        case ePurchaseID::Coins_S: return "Coins_S";
        case ePurchaseID::Coins_M: return "Coins_M";
        case ePurchaseID::Coins_B: return "Coins_B";
        case ePurchaseID::PowerUp_0: return "PowerUp_0";
        case ePurchaseID::PowerUp_1: return "PowerUp_1";
        case ePurchaseID::PowerUp_2: return "PowerUp_2";
        case ePurchaseID::PowerUp_3: return "PowerUp_3";
        case ePurchaseID::MAX: return "MAX";
    }
    return "";
}

}  // namespace Zanel::Enums
