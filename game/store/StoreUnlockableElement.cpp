#include "game/store/StoreUnlockableElement.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUi.h"

void StoreUnlockableElement::SetupElement(std::int32_t id) {
    storeui::SetShadowedText(m_CostText, m_CostText_shadow, std::to_string(m_Cost));
    m_PowerupID = id;
}

void StoreUnlockableElement::ShowStock(std::int32_t stock) {
    const std::string s = stock < 0 ? std::string() : std::to_string(stock);
    storeui::SetShadowedText(m_Stock, m_Stock_shadow, s);
}

void StoreUnlockableElement::UpdateBuyButton(std::int32_t points) {
    if (m_PurchaseButton) m_PurchaseButton->interactable = points >= m_Cost;
    if (m_NotEnoughButton) m_NotEnoughButton->gameObject()->SetActive(points < m_Cost);
}

void StoreUnlockableElement::ShowConfirmationPopUp() {
    m_PowerupID_temp = m_PowerupID;
    m_Cost_temp = m_Cost;
    if (StoreManager* store = StoreManager::Instance()) store->SetPendingOffer(this);
    if (PurchaseConfirmationPopUp) PurchaseConfirmationPopUp->SetActive(true);
}

void StoreUnlockableElement::TryBuyFromStore() {
    if (StoreManager* store = StoreManager::Instance()) store->TryBuyPowerup(m_PowerupID, m_Cost);
    HidePopUp();
}

void StoreUnlockableElement::TryBuyFromStoreWtemp() {
    if (StoreManager* store = StoreManager::Instance()) store->TryBuyPowerup(m_PowerupID_temp, m_Cost_temp);
    HidePopUp();
}

void StoreUnlockableElement::HidePopUp() {
    if (PurchaseConfirmationPopUp) PurchaseConfirmationPopUp->SetActive(false);
}
