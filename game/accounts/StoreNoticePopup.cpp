/*
 * Builds a hidden notice panel and polls the store health reports each frame to decide when to
 * show it. Update() picks one pending notice and Show() records its key in m_Shown; while that key
 * is set, polling stops. Closing by button or Back() clears the key, and the next frame looks for
 * further notices.
 */
#include "game/accounts/StoreNoticePopup.h"

#include "engine/core/GameObject.h"
#include "engine/storage/StoreHealth.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountUi.h"
#include "game/store/StoreUi.h"
#include "services/backend/LocalAuthService.h"
#include "services/backend/RestAuthService.h"

namespace Zanel::Auth {

StoreNoticePopup* StoreNoticePopup::Build() {
    using namespace storeui;
    engine::GameObject* canvas = engine::ui::CreateCanvas("StoreNoticeCanvas", kSortingOrder);
    // The root stays active so the notice can show itself; its panel is what shows.
    engine::GameObject* root = engine::ui::CreateUIObject(kRootName, canvas->transform());
    Rect(root)->Stretch();
    auto* notice = root->AddComponent<StoreNoticePopup>();
    engine::GameObject* panel = engine::ui::CreateUIObject("Panel", root->transform());
    Rect(panel)->Stretch();
    Blocker("Backdrop", panel->transform(), {0.03f, 0.02f, 0.07f, 0.7f});
    engine::Transform* card = accountui::Panel("Card", panel->transform(), {0, 0}, {270, 200}, "panel")->transform();
    accountui::Panel("Icon", card, {0, 58}, {48, 48}, "login_error_icon")->raycastTarget = false;
    notice->m_Text = Label("Text", card, {0, 0}, {240, 64}, "", 13, kInk);
    engine::ui::Button* close =
        accountui::TextButton("Close", card, {0, -64}, {120, 38}, "button_red", accountui::Tr("Ok", "OK"), 14);
    close->onClick.Add([notice] { notice->Handle_OnCloseClick(); });
    notice->m_Panel = panel;
    panel->SetActive(false);
    return notice;
}

void StoreNoticePopup::Update() {
    if (!m_Shown.empty()) return;
    // Read before the notices are taken: a report arriving during the checks makes the next count
    // differ from the stored one, so it is looked for in the following frame.
    const std::uint64_t reports = engine::StoreHealth::Reports();
    if (reports == m_CheckedReports) return;
    // One notice at a time; the other waits for this one to be closed, so the
    // reports count as looked through only once nothing is left to show.
    if (engine::StoreHealth::TakeReplacedNotice(services::backend::LocalAuthService::kFileName) ||
        engine::StoreHealth::TakeReplacedNotice(services::backend::RestAuthService::kFileName)) {
        Show(kAccountLost, accountui::Tr("StoreAccountLost",
                                         "Your saved account on this device could not be read. You are playing as a new player."));
    } else if (engine::StoreHealth::TakeUnsavedNotice()) {
        Show(kUnsaved, accountui::Tr("StoreUnsaved", "Your progress cannot be saved on this device. Check its free space."));
    } else {
        m_CheckedReports = reports;
    }
}

void StoreNoticePopup::Show(const char* notice, const std::string& text) {
    // The key must not be empty, since Update() and Back() both read an empty one as hidden.
    m_Shown = notice;
    if (m_Text) m_Text->text = text;
    if (m_Panel) m_Panel->SetActive(true);
}

bool StoreNoticePopup::Back() {
    // With nothing showing the answer is false, so a second Escape after closing is left to the
    // caller.
    if (m_Shown.empty() || IsDestroyed()) return false;
    Handle_OnCloseClick();
    return true;
}

void StoreNoticePopup::Handle_OnCloseClick() {
    m_Shown.clear();
    if (m_Panel) m_Panel->SetActive(false);
}

}  // namespace Zanel::Auth
