/*
 * Builds and runs the popup that links a guest's account to Facebook or Apple. Wire creates it and
 * ties it to a log-in button, which is disabled while the popup is open and enabled again through
 * the dismiss callback. A provider click subscribes to AuthSystem's login events and then starts
 * the migration. Success hides the popup and goes to the title screen; failure swaps it for a
 * separate error panel.
 */
#include "game/accounts/LogInPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountUi.h"
#include "game/accounts/AuthSystem.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/store/StoreUi.h"

namespace Zanel::Auth {

LogInPopup* LogInPopup::Build(engine::Transform* parent) {
    using namespace storeui;
    engine::GameObject* root = engine::ui::CreateUIObject(kRootName, parent);
    Rect(root)->Stretch();
    auto* popup = root->AddComponent<LogInPopup>();
    popup->m_RootObj = root;
    Blocker("Backdrop", root->transform(), {0.03f, 0.02f, 0.07f, 0.7f});
    engine::Transform* card = accountui::Panel("Card", root->transform(), {0, 0}, {290, 300}, "panel")->transform();
    // The decorations take no raycasts, so they cannot catch clicks meant for the controls.
    accountui::Panel("Header", card, {0, 128}, {250, 56}, "panel_header")->raycastTarget = false;
    Label("Title", card, {0, 130}, {230, 40}, accountui::Tr("SaveProgressTitle", "SAVE YOUR PROGRESS"), 16)
        ->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = kInk;
    accountui::Panel("Belt", card, {0, 62}, {120, 60}, "login_belt")->raycastTarget = false;
    Label("Text", card, {0, 4}, {250, 56},
          accountui::Tr("SaveProgressText", "Link an account to keep your belts and scores on any device."), 13, kInk);
    engine::ui::Button* fb = accountui::TextButton("Facebook", card, {0, -64}, {230, 44}, "login_facebook",
                                        accountui::Tr("ContinueWithFacebook", "Continue with Facebook"), 14);
    engine::ui::Button* apple = accountui::TextButton("Apple", card, {0, -64}, {230, 44}, "login_apple",
                                           accountui::Tr("ContinueWithApple", "Sign in with Apple"), 14);
    engine::ui::Button* close = accountui::TextButton("Close", card, {0, -120}, {130, 38}, "button_grey",
                                           accountui::Tr("Close", "CLOSE"), 14);
    fb->onClick.Add([popup] { popup->Handle_OnContinueWithFacebookClick(); });
    apple->onClick.Add([popup] { popup->Handle_OnContinueWithAppleClick(); });
    close->onClick.Add([popup] { popup->Handle_OnCloseClick(); });
    popup->m_FacebookOption = Rect(fb->gameObject());
    popup->m_AppleOption = apple->gameObject();
    // The place of the Facebook option when it stands alone. Both buttons are created at this
    // height, and the line below moves Facebook up to -14 to make room for Apple.
    popup->m_AltPosition = {0, -64, 0};
    // Where the Facebook option sits when both are offered.
    popup->m_FacebookOption->SetAnchoredPosition({0, -14});

    // Placed beside the root and not under it, so it can be shown while the root is hidden.
    engine::GameObject* error = engine::ui::CreateUIObject("LogInPopupError", parent);
    Rect(error)->Stretch();
    Blocker("Backdrop", error->transform(), {0.03f, 0.02f, 0.07f, 0.7f});
    engine::Transform* ecard = accountui::Panel("Card", error->transform(), {0, 0}, {270, 190}, "panel")->transform();
    accountui::Panel("Icon", ecard, {0, 52}, {48, 48}, "login_error_icon")->raycastTarget = false;
    Label("Text", ecard, {0, 2}, {240, 48},
          accountui::Tr("LinkError", "Could not link the account. You are still playing as a guest."), 13, kInk);
    engine::ui::Button* eclose =
        accountui::TextButton("Close", ecard, {0, -58}, {120, 38}, "button_red", accountui::Tr("Ok", "OK"), 14);
    // The button sits outside the popup's own tree but calls into the popup, so the two have to go
    // away together, as they do with their common parent.
    eclose->onClick.Add([popup] { popup->Handle_OnErrorCloseClick(); });
    popup->m_ErrorPopupObj = error;
    error->SetActive(false);
    root->SetActive(false);
    return popup;
}

LogInPopup* LogInPopup::Wire(engine::ui::Button* logInButton, engine::Transform* canvas) {
    LogInPopup* popup = Build(canvas);
    if (!logInButton) return popup;
    AuthSystem* a = AuthSystem::Instance();
    // Linking is offered only to a guest who is signed in to the backend and online. This is
    // worked out once, here, and does not follow later changes.
    logInButton->interactable = a && a->IsAnonAuth() && a->IsFirebaseLoggedIn() && !a->IsOffline();
    logInButton->onClick.Add([popup, logInButton] {
        logInButton->interactable = false;
        popup->Show();
    });
    // The popup and the button hold raw pointers to each other in their callbacks, so neither may
    // be used after the other is destroyed.
    popup->SetOnDismissed([logInButton] { logInButton->interactable = true; });
    return popup;
}

// Replaces the earlier callback instead of adding one, and an empty function just removes it. It
// runs on closing and on failure, not on success, where the scene is left anyway.
void LogInPopup::SetOnDismissed(std::function<void()> fn) {
    if (m_DismissClosed) OnPopupClosed.Remove(m_DismissClosed);
    if (m_DismissFailed) OnAuthFailed.Remove(m_DismissFailed);
    m_DismissClosed = m_DismissFailed = 0;
    if (!fn) return;
    m_DismissClosed = OnPopupClosed.Add(fn);
    // The function is needed twice, so the first Add gets a copy and only this last use may move
    // it.
    m_DismissFailed = OnAuthFailed.Add(std::move(fn));
}

// Replaces the two-option layout from Build whenever the popup is enabled: Apple is hidden and
// Facebook goes from -14 back to -64.
void LogInPopup::OnEnable() {
    if (m_AppleOption) m_AppleOption->SetActive(false);
    if (m_FacebookOption) m_FacebookOption->SetAnchoredPosition({m_AltPosition.x, m_AltPosition.y});
}

void LogInPopup::OnDestroy() { Unsubscribe(); }

void LogInPopup::Show() {
    // An error left open from the last attempt is closed, so the two panels do not overlap.
    if (m_ErrorPopupObj) m_ErrorPopupObj->SetActive(false);
    if (m_RootObj) m_RootObj->SetActive(true);
}

bool LogInPopup::IsShown() const { return m_RootObj && m_RootObj->activeSelf(); }
bool LogInPopup::IsErrorShown() const { return m_ErrorPopupObj && m_ErrorPopupObj->activeSelf(); }

void LogInPopup::Subscribe() {
    AuthSystem* a = AuthSystem::Instance();
    if (!a) return;
    // Clears handles from an earlier click, so a retry does not leave two handlers on one event.
    Unsubscribe();
    m_Failed = a->OnLoginFailed.Add([this] { Handle_OnLoginFailed(); });
    m_Complete = a->OnLoginComplete.Add([this] { Handle_OnLoginComplete(); });
}

void LogInPopup::Unsubscribe() {
    AuthSystem* a = AuthSystem::Instance();
    if (a && m_Complete) a->OnLoginComplete.Remove(m_Complete);
    if (a && m_Failed) a->OnLoginFailed.Remove(m_Failed);
    m_Complete = m_Failed = 0;
}

void LogInPopup::Handle_OnContinueWithFacebookClick() {
    AuthSystem* a = AuthSystem::Instance();
    // Tested before subscribing, so the popup does not take the result of a sign-in started
    // elsewhere for its own.
    if (!a || a->IsPending()) return;
    // Has to come before the migration call, which might raise its result before it returns.
    Subscribe();
    a->MigrateAuth_Facebook();
}

void LogInPopup::Handle_OnContinueWithAppleClick() {
    AuthSystem* a = AuthSystem::Instance();
    if (!a || a->IsPending()) return;
    Subscribe();
    a->MigrateAuth_Apple();
}

void LogInPopup::Handle_OnLoginComplete() {
    // From here on, a login event of some other sign-in no longer reaches the popup.
    Unsubscribe();
    if (m_RootObj) m_RootObj->SetActive(false);
    if (OnAuthComplete.HasSubscribers()) OnAuthComplete.Invoke();
    if (SceneSelector* s = SceneSelector::Instance()) s->GoToInterload(SceneNames::kTitleScreen);
}

void LogInPopup::Handle_OnLoginFailed() {
    Unsubscribe();
    if (m_ErrorPopupObj) m_ErrorPopupObj->SetActive(true);
    if (m_RootObj) m_RootObj->SetActive(false);
    // This also runs the dismiss callback, so the log-in button works again while the error panel
    // is still open.
    if (OnAuthFailed.HasSubscribers()) OnAuthFailed.Invoke();
}

// Closing does not cancel a migration under way: the login subscriptions stay, and its result is
// still handled.
void LogInPopup::Handle_OnCloseClick() {
    if (OnPopupClosed.HasSubscribers()) OnPopupClosed.Invoke();
    if (m_RootObj) m_RootObj->SetActive(false);
}

void LogInPopup::Handle_OnErrorCloseClick() {
    if (m_ErrorPopupObj) m_ErrorPopupObj->SetActive(false);
}

}  // namespace Zanel::Auth
