#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/store/ePurchaseID.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// One point pack, bought with real money through the purchase service.
class StoreCoinsElement : public engine::Component {
public:
    StoreCoinsElement();
    ~StoreCoinsElement() override;
    bool WantsUpdate() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    // The pack's buy button: hands the purchase to the purchase service,
    // which answers with OnPurchaseComplete or OnPurchaseFailure.
    void Buy();
    void OnPurchaseComplete();
    void OnPurchaseFailure();

    // Grants a completed pack: the store's points (through the scene's store
    // when there is one) and the advert pause for the price.
    static void GrantPack(float mxnPrice, std::int32_t coins, Zanel::Enums::ePurchaseID id);

    engine::ui::Image* m_PowerupIcon = nullptr;
    engine::ui::Button* m_PurchaseButton = nullptr;
    std::vector<engine::ui::Text*> m_CoinsNumberText;
    engine::ui::Text* m_PriceText = nullptr;
    engine::ui::Text* m_BuyBtnText = nullptr;
    float m_MxnPrice = 0;
    std::int32_t m_CoinsNumber = 0;
    Zanel::Enums::ePurchaseID m_PurchaseID = Zanel::Enums::ePurchaseID::Coins_S;
    // The product id of the pack in the platform's store.
    std::string m_ProductId;

    // A purchase this element started has not ended yet.
    bool IsAwaitingPurchase() const { return m_AwaitingPurchase; }
    // The live elements, so the purchase service's answer finds its element.
    static const std::vector<StoreCoinsElement*>& LiveElements();

private:
    friend class StoreServices;
    bool m_AwaitingPurchase = false;
};
