#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "game/store/ePurchaseID.h"

// What the store sells (docs/store.md explains the figures). Every scene's
// store panel is built from these, so the three stores always agree.
namespace StoreCatalog {

// Price in store points of one unit of consumable powerup i
// (0 row, 1 column, 2 cross, 3 radial bomb).
inline constexpr std::array<std::int32_t, 4> kPowerupCosts{10, 10, 15, 20};

struct CoinPack {
    Zanel::Enums::ePurchaseID purchaseID;
    std::string_view productId;  // the product id configured in the platform's store
    std::int32_t coins;          // store points granted
    float mxnPrice;              // price in Mexican pesos
};

inline constexpr std::array<CoinPack, 3> kCoinPacks{{
    {Zanel::Enums::ePurchaseID::Coins_S, "lucha_link.coins_s", 50, 15.0f},
    {Zanel::Enums::ePurchaseID::Coins_M, "lucha_link.coins_m", 150, 39.0f},
    {Zanel::Enums::ePurchaseID::Coins_B, "lucha_link.coins_b", 400, 89.0f},
}};

constexpr const CoinPack* FindPack(std::string_view productId) {
    for (const auto& p : kCoinPacks)
        if (p.productId == productId) return &p;
    return nullptr;
}

}  // namespace StoreCatalog
