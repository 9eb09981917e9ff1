#include "game/store/StoreManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/foundation/SaveHelper.h"
#include "game/store/StoreUi.h"
#include "game/store/StoreUnlockableElement.h"
#include "game/ui/PulseScaler.h"

namespace {
constexpr engine::Color kNoticeColor{0.85f, 0.15f, 0.2f, 1};
}  // namespace

using SaveKeys = SaveHelper::SaveKeys;

void StoreManager::ReportPurchaseInApp(Zanel::Enums::ePurchaseID purchaseID) {
    if (auto* analytics = Zanel::Analytics::EnsureAnalytics())
        analytics->LogEvent(Zanel::Enums::eAnalyticsEvent::Purchase_InApp, Zanel::Enums::eAnalyticsParameter::ProductID,
                            Zanel::Enums::ToString(purchaseID));
}

StoreManager::StoreManager() { _instance = this; }

StoreManager::~StoreManager() {
    if (_instance == this) _instance = nullptr;
}

void StoreManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void StoreManager::Start() {
    m_Points = SaveHelper::GetInt(SaveKeys::STORE_POINTS);
    for (std::int32_t i = 0; i < kStorePowerupCount; ++i)
        if (SaveHelper::GetInt(SaveKeys::CONSUMABLE_STOCK, i) < 0) SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, i, 0);
    RefreshOffers();
    ShowPoints();
}

void StoreManager::RefreshOffers() {
    for (size_t i = 0; i < m_Unlockables.size(); ++i) {
        StoreUnlockableElement* offer = m_Unlockables[i];
        if (!offer) continue;
        offer->SetupElement(static_cast<std::int32_t>(i));
        offer->ShowStock(SaveHelper::GetInt(SaveKeys::CONSUMABLE_STOCK, static_cast<std::int32_t>(i)));
        offer->UpdateBuyButton(m_Points);
    }
}

void StoreManager::ShowPoints() {
    storeui::SetShadowedText(m_Currency, m_Currency_shadow, std::to_string(m_Points));
}

void StoreManager::ShowStore(bool show) {
    if (m_Group) {
        m_Group->alpha = show ? 1.0f : 0.0f;
        m_Group->interactable = show;
        m_Group->blocksRaycasts = show;
    }
    if (!show) {
        HideNotice();
        m_PendingOffer = nullptr;
        if (StorePurchasePopup) StorePurchasePopup->SetActive(false);
    }
    m_Points = SaveHelper::GetInt(SaveKeys::STORE_POINTS);
    ShowPoints();
    RefreshOffers();
}

void StoreManager::ShowNotEnoughCoins() {
    if (m_NoticeRoutine) StopRoutine(m_NoticeRoutine);
    if (m_PacksTitle) {
        if (!m_NoticeShown) m_PacksTitleText = m_PacksTitle->text;
        m_PacksTitle->text = storeui::Tr("NotEnoughCoinsNotice", 0, "Not enough coins! Get more here:");
        m_PacksTitle->color = kNoticeColor;
    }
    for (PulseScaler* p : m_PackPulses)
        if (p) p->SetPulsing(true);
    m_NoticeShown = true;
    m_NoticeRoutine = StartRoutine(NoticeRoutine());
}

engine::Routine StoreManager::NoticeRoutine() {
    co_await engine::WaitForSecondsRealtime{m_NoticeSeconds};
    m_NoticeRoutine = 0;
    HideNotice();
}

void StoreManager::HideNotice() {
    if (m_NoticeRoutine) StopRoutine(m_NoticeRoutine);
    m_NoticeRoutine = 0;
    if (!m_NoticeShown) return;
    m_NoticeShown = false;
    if (m_PacksTitle) {
        m_PacksTitle->text = m_PacksTitleText;
        m_PacksTitle->color = storeui::kInk;
    }
    for (PulseScaler* p : m_PackPulses)
        if (p) p->SetPulsing(false);
}

bool StoreManager::IsShown() const { return m_Group && m_Group->alpha > 0 && m_Group->interactable; }

bool StoreManager::Back(const std::function<void()>& closeStore) {
    if (!IsShown()) return false;
    if (StorePurchasePopup && StorePurchasePopup->activeInHierarchy()) CancelPendingOffer();
    else if (StoreInformationPopup && StoreInformationPopup->activeInHierarchy()) ClosePowerUpsInformation();
    else if (closeStore) closeStore();
    else ShowStore(false);
    return true;
}

void StoreManager::TryBuyPowerup(std::int32_t idx, std::int32_t cost) {
    if (idx < 0 || idx >= kStorePowerupCount) return;
    // Points may have been earned since the store was last shown (the HUD
    // adds them directly): charge against what is stored, never a stale copy.
    m_Points = SaveHelper::GetInt(SaveKeys::STORE_POINTS);
    if (m_Points < cost) return;
    const std::int32_t s = SaveHelper::GetInt(SaveKeys::CONSUMABLE_STOCK, idx);
    if (s < 0) return;
    SaveHelper::SetInt(SaveKeys::CONSUMABLE_STOCK, idx, s + 1);
    m_Points -= cost;
    SaveHelper::SetInt(SaveKeys::STORE_POINTS, m_Points);
    if (static_cast<size_t>(idx) < m_Unlockables.size() && m_Unlockables[static_cast<size_t>(idx)])
        m_Unlockables[static_cast<size_t>(idx)]->ShowStock(s + 1);
    for (StoreUnlockableElement* offer : m_Unlockables)
        if (offer) offer->UpdateBuyButton(m_Points);
    ShowPoints();
}

void StoreManager::TryBuyCoins(float /*dollarprice*/, std::int32_t coinsnumber, Zanel::Enums::ePurchaseID purchaseID) {
    // Added to the stored value: a cached copy could be older than points
    // earned meanwhile, and a paid pack must never cost the player those.
    SaveHelper::AddToInt(SaveKeys::STORE_POINTS, coinsnumber);
    m_Points = SaveHelper::GetInt(SaveKeys::STORE_POINTS);
    ShowPoints();
    for (StoreUnlockableElement* offer : m_Unlockables)
        if (offer) offer->UpdateBuyButton(m_Points);
    ReportPurchaseInApp(purchaseID);
}

void StoreManager::ShowPowerUpsInformation() {
    if (StoreInformationPopup) StoreInformationPopup->SetActive(true);
}

void StoreManager::ClosePowerUpsInformation() {
    if (StoreInformationPopup) StoreInformationPopup->SetActive(false);
}

void StoreManager::SetPendingOffer(StoreUnlockableElement* offer) {
    m_PendingOffer = offer;
    if (!offer || !m_PopupText) return;
    m_PopupText->text = std::to_string(offer->m_Cost_temp);
}

void StoreManager::ConfirmPendingOffer() {
    StoreUnlockableElement* offer = m_PendingOffer;
    m_PendingOffer = nullptr;
    if (offer) offer->TryBuyFromStoreWtemp();
    else if (StorePurchasePopup) StorePurchasePopup->SetActive(false);
}

void StoreManager::CancelPendingOffer() {
    m_PendingOffer = nullptr;
    if (StorePurchasePopup) StorePurchasePopup->SetActive(false);
}
