/*
 * Runs one purchase at a time through a confirmation dialog and reports the outcome as an event.
 * Purchase stores the product as pending and opens the dialog, whose buttons lead to Confirmed or
 * Cancelled. After a confirm, the dialog's Update waits out the processing time and calls
 * Processed. A result is reported only while a product is pending, and the product is cleared
 * before the event goes out. Service and dialog point at each other, and whichever is destroyed
 * first clears the other's pointer.
 */
#include "game/store/SandboxPurchaseService.h"

#include <array>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "game/store/ModalDialog.h"
#include "game/store/StoreUi.h"

namespace {
constexpr std::array<const char*, 3> kTitle{"TEST STORE", "TIENDA DE PRUEBA", "BOUTIQUE DE TEST"};
constexpr std::array<const char*, 3> kNote{"Sandbox purchase: no money is charged.",
                                           "Compra de prueba: no se cobra nada.",
                                           "Achat de test : rien n'est facturé."};
constexpr std::array<const char*, 3> kPoints{"points", "puntos", "points"};
constexpr std::array<const char*, 3> kProcessing{"Processing...", "Procesando...", "Traitement..."};
}  // namespace

SandboxPurchaseService::SandboxPurchaseService(Settings settings) : m_Settings(settings) {
    // Negative values and NaN both become 0, which completes a purchase as soon as it is
    // confirmed.
    if (!(m_Settings.seconds >= 0)) m_Settings.seconds = 0;
}

SandboxPurchaseService::~SandboxPurchaseService() {
    if (m_Dialog) m_Dialog->m_Service = nullptr;
}

void SandboxPurchaseService::Purchase(const services::iap::Product& product) {
    // The second request fails under its own product id; the pending purchase and its open dialog
    // are left as they are.
    if (m_Pending) {
        onPurchaseFailed.Invoke(product.productId, services::iap::PurchaseFailureReason::PurchaseInProgress);
        return;
    }
    if (!m_Dialog && engine::Runtime::Current()) {
        // A dialog whose earlier service is gone is adopted before a new one is created.
        for (PurchaseConfirmDialog* d : engine::FindObjectsOfType<PurchaseConfirmDialog>(true))
            if (!d->m_Service) {
                m_Dialog = d;
                break;
            }
        if (!m_Dialog) m_Dialog = PurchaseConfirmDialog::Create();
        if (m_Dialog) m_Dialog->m_Service = this;
    }
    // Reached when there is no runtime to build a dialog in, or creating one failed; nothing is
    // pending yet, so only the event is needed.
    if (!m_Dialog) {
        onPurchaseFailed.Invoke(product.productId, services::iap::PurchaseFailureReason::ProductUnavailable);
        return;
    }
    m_Pending = product;
    m_Dialog->Open(product);
}

void SandboxPurchaseService::Confirmed() {
    // With no processing time the result comes right away; otherwise the dialog's Update calls
    // Processed later.
    if (m_Settings.seconds <= 0) Processed();
}

void SandboxPurchaseService::Cancelled() {
    if (!m_Pending) return;
    // The id is copied because the reset destroys the product. Resetting before the event lets a
    // handler start the next purchase without being told that one is in progress.
    std::string id = m_Pending->productId;
    m_Pending.reset();
    onPurchaseFailed.Invoke(id, services::iap::PurchaseFailureReason::UserCancelled);
}

void SandboxPurchaseService::Processed() {
    if (!m_Pending) return;
    std::string id = m_Pending->productId;
    m_Pending.reset();
    // Hidden before the result goes out, since a handler may open the dialog again for another
    // purchase.
    if (m_Dialog) m_Dialog->gameObject()->SetActive(false);
    if (m_Settings.fail) onPurchaseFailed.Invoke(id, services::iap::PurchaseFailureReason::PaymentDeclined);
    else onPurchaseComplete.Invoke(id);
}

// ---------------------------------------------------------------------------

PurchaseConfirmDialog* PurchaseConfirmDialog::Create() {
    using namespace storeui;
    engine::GameObject* canvasGo = ModalCanvas("SandboxStore", kSortingOrder);
    auto* dialog = canvasGo->AddComponent<PurchaseConfirmDialog>();
    engine::Transform* root = canvasGo->transform();
    engine::Transform* card = Panel("Card", root, {0, 0}, {270, 220}, "panel")->transform();
    dialog->m_Title = Label("Title", card, {0, 78}, {250, 30}, "", 20, kInk);
    Panel("Coin", card, {0, 38}, {36, 36}, "icon_coin")->raycastTarget = false;
    dialog->m_Product = Label("Product", card, {0, 4}, {250, 28}, "", 17, kInk);
    dialog->m_Note = Label("Note", card, {0, -30}, {240, 34}, "", 12, {0.35f, 0.25f, 0.4f, 1});
    engine::ui::Button* confirm =
        TextButton("Confirm", card, {60, -78}, {108, 40}, "button_green", Tr("Buy", 0, "BUY"), 15);
    engine::ui::Button* cancel =
        TextButton("Cancel", card, {-60, -78}, {108, 40}, "button_grey", Tr("Cancel", 0, "CANCEL"), 15);
    BindConfirmCancel(dialog, confirm, cancel);
    // IsOpen reads the active state, so a new dialog counts as closed until Open.
    canvasGo->SetActive(false);
    return dialog;
}

void PurchaseConfirmDialog::OnDestroy() {
    if (m_Service && m_Service->m_Dialog == this) m_Service->m_Dialog = nullptr;
    m_Service = nullptr;
}

void PurchaseConfirmDialog::Open(const services::iap::Product& product) {
    const auto lang = static_cast<size_t>(storeui::Language());
    char price[48];
    // A price of 19 in MXN gives "$19.00 MXN". Longer text is cut to fit the buffer, with its
    // terminator kept.
    std::snprintf(price, sizeof price, "$%.2f %s", product.price, product.currency.c_str());
    if (m_Title) m_Title->text = kTitle[lang];
    if (m_Product) m_Product->text = product.title + " " + kPoints[lang] + "  -  " + price;
    if (m_Note) m_Note->text = kNote[lang];
    // With no processing time, the flag is still set from the previous confirm, and both buttons
    // would be ignored without this reset.
    m_Processing = false;
    m_Wait = 0;
    gameObject()->SetActive(true);
    ShowButtons(true);
}

void PurchaseConfirmDialog::ShowButtons(bool show) {
    if (m_Confirm) m_Confirm->SetActive(show);
    if (m_Cancel) m_Cancel->SetActive(show);
}

void PurchaseConfirmDialog::Confirm() {
    // Once processing has begun, neither a second confirm nor a cancel gets through.
    if (m_Processing || !IsOpen()) return;
    m_Processing = true;
    m_Wait = 0;
    ShowButtons(false);
    if (m_Note) m_Note->text = kProcessing[static_cast<size_t>(storeui::Language())];
    // Kept last: with no processing time, the purchase finishes and the dialog is hidden inside
    // this call.
    if (m_Service) m_Service->Confirmed();
}

void PurchaseConfirmDialog::Cancel() {
    if (m_Processing || !IsOpen()) return;
    gameObject()->SetActive(false);
    if (m_Service) m_Service->Cancelled();
}

void PurchaseConfirmDialog::Update() {
    if (!m_Processing) return;
    m_Wait += engine::Time::unscaledDeltaTime();
    // If the service went away during the wait, the dialog just closes and no result is reported.
    if (!m_Service) {
        gameObject()->SetActive(false);
        return;
    }
    if (m_Wait >= m_Service->m_Settings.seconds) {
        // Cleared before Processed, whose handlers may open the next purchase in this same dialog.
        m_Processing = false;
        m_Service->Processed();
    }
}
