#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "services/iap/PurchaseService.h"

namespace engine::ui {
class Text;
}
class PurchaseConfirmDialog;

// The desktop purchase service: a sandbox store that charges nothing. A
// purchase opens a confirmation dialog over the game; confirming completes
// it after a short processing pause (or fails it, when the settings ask for
// declined payments), cancelling fails it.
class SandboxPurchaseService : public services::iap::PurchaseService {
public:
    struct Settings {
        bool fail = false;       // every confirmed purchase is declined
        float seconds = 0.6f;    // processing time after confirming
    };

    explicit SandboxPurchaseService(Settings settings);
    SandboxPurchaseService() : SandboxPurchaseService(Settings{}) {}
    ~SandboxPurchaseService() override;

    void Purchase(const services::iap::Product& product) override;
    bool IsPurchasing() const override { return m_Pending.has_value(); }

    PurchaseConfirmDialog* dialog() const { return m_Dialog; }

private:
    friend class PurchaseConfirmDialog;
    void Confirmed();
    void Cancelled();
    void Processed();

    Settings m_Settings;
    std::optional<services::iap::Product> m_Pending;
    PurchaseConfirmDialog* m_Dialog = nullptr;
};

// The sandbox store's dialog, a persistent canvas inactive between
// purchases. Its buttons are "SandboxStore/Card/Confirm" and
// "SandboxStore/Card/Cancel".
class PurchaseConfirmDialog : public engine::Component {
public:
    static constexpr int kSortingOrder = 960;

    void Update() override;
    void OnDestroy() override;

    void Open(const services::iap::Product& product);
    void Confirm();
    void Cancel();
    bool IsOpen() const { return gameObject()->activeSelf(); }
    bool IsProcessing() const { return m_Processing; }

    engine::GameObject* m_Confirm = nullptr;
    engine::GameObject* m_Cancel = nullptr;
    engine::ui::Text* m_Title = nullptr;
    engine::ui::Text* m_Product = nullptr;
    engine::ui::Text* m_Note = nullptr;

    static PurchaseConfirmDialog* Create();

private:
    friend class SandboxPurchaseService;
    void ShowButtons(bool show);
    SandboxPurchaseService* m_Service = nullptr;
    bool m_Processing = false;
    float m_Wait = 0;
};
