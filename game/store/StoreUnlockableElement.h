#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// One powerup offer of the store: price, units owned and the buy button.
class StoreUnlockableElement : public engine::Component {
public:
    // Mirrors the element animation states; the store's logic does not use it.
    enum class AnimationStates : std::int32_t {
        NORMAL = 0,
        SELECTED = 1,
        DESTROYED = 2,
        POWERUP_NORMAL = 3,
        POWERUP_SELECTED = 4,
        POWERUP_DESTROYED = 5,
        POWERUP_ACTIVE = 6,
    };

    bool WantsUpdate() const override { return false; }

    void SetupElement(std::int32_t id);
    void ShowStock(std::int32_t stock);
    void UpdateBuyButton(std::int32_t points);
    void ShowConfirmationPopUp();
    void TryBuyFromStore();
    void TryBuyFromStoreWtemp();

    engine::ui::Image* m_Blocker = nullptr;
    engine::ui::Image* m_PowerupIcon = nullptr;
    engine::ui::Button* m_PurchaseButton = nullptr;
    // Over the buy button while it is greyed out: a press says the coins are short.
    engine::ui::Button* m_NotEnoughButton = nullptr;
    engine::GameObject* PurchaseConfirmationPopUp = nullptr;
    engine::ui::Text* m_Stock = nullptr;
    engine::ui::Text* m_Stock_shadow = nullptr;
    engine::ui::Text* m_CostText = nullptr;
    engine::ui::Text* m_CostText_shadow = nullptr;
    engine::ui::Text* m_BuyBtnText = nullptr;
    std::int32_t m_Cost = 0;
    std::int32_t m_Cost_temp = 0;
    std::int32_t m_PowerupID = 0;
    std::int32_t m_PowerupID_temp = 0;

private:
    void HidePopUp();
};
