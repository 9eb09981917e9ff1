#pragma once
#include "engine/core/Routine.h"
#include <string>
#include <functional>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/store/ePurchaseID.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui
class StoreUnlockableElement;
class PulseScaler;
class StoreCoinsElement;

// The store of one scene (title screen, campaign map, match): store points
// into consumable powerups, and point packs. Every store rebuilds its display
// from the saved settings whenever it starts or is shown, so purchases made in
// one scene show in the others.
class StoreManager : public engine::Component {
public:
    static StoreManager* Instance() { return _instance; }

    StoreManager();
    ~StoreManager() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;
    // The store's start-up; also run again by a consumable button to refresh it.
    void Start() override;

    void ShowStore(bool show);
    void TryBuyPowerup(std::int32_t idx, std::int32_t cost);
    void TryBuyCoins(float dollarprice, std::int32_t coinsnumber, Zanel::Enums::ePurchaseID purchaseID);
    void ShowPowerUpsInformation();
    void ClosePowerUpsInformation();

    // The shared confirmation pop-up: which offer opened it, and its buttons.
    void SetPendingOffer(StoreUnlockableElement* offer);
    void ConfirmPendingOffer();
    void CancelPendingOffer();

    // A press on an offer the player cannot pay: says so over the coin packs
    // and makes them pulse for m_NoticeSeconds.
    void ShowNotEnoughCoins();
    bool IsNoticeShown() const { return m_NoticeShown; }
    // Sends Purchase_InApp with the product's name.
    static void ReportPurchaseInApp(Zanel::Enums::ePurchaseID purchaseID);

    // The panel is shown (alpha 1, interactable).
    bool IsShown() const;
    // Escape on the store: the purchase question or the explainer first, then
    // the store itself (through `closeStore`, the screen's own close). False
    // when the store was not shown.
    bool Back(const std::function<void()>& closeStore);

    static inline StoreManager* _instance = nullptr;
    engine::ui::CanvasGroup* m_Group = nullptr;
    std::vector<StoreUnlockableElement*> m_Unlockables;
    std::vector<StoreCoinsElement*> m_CoinsElement;
    engine::ui::Text* m_Currency = nullptr;
    engine::ui::Text* m_Currency_shadow = nullptr;
    std::int32_t m_Points = 0;
    engine::GameObject* StorePurchasePopup = nullptr;
    engine::GameObject* StoreInformationPopup = nullptr;
    // Scene data of the shared pop-up: the line naming the offer and its price.
    engine::ui::Text* m_PopupText = nullptr;
    // The coin packs' heading (the notice takes its place) and their pulses.
    engine::ui::Text* m_PacksTitle = nullptr;
    std::vector<PulseScaler*> m_PackPulses;
    float m_NoticeSeconds = 3;

private:
    void RefreshOffers();
    void ShowPoints();
    StoreUnlockableElement* m_PendingOffer = nullptr;
    void HideNotice();
    engine::Routine NoticeRoutine();
    engine::RoutineHandle m_NoticeRoutine = 0;
    bool m_NoticeShown = false;
    std::string m_PacksTitleText;
};

// The four consumable powerups the store sells (ids 0..3).
inline constexpr std::int32_t kStorePowerupCount = 4;
