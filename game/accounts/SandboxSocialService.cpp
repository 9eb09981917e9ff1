/*
 * Logs in a made-up user on the device. A log-in request stores its callback and opens the dialog;
 * the dialog's two buttons end it through Confirmed or Cancelled, which take the callback out and
 * run it. The service and the dialog point at each other, and whichever is destroyed first clears
 * the other's pointer. The same dialog also shows the graph service's device code, and then it
 * holds a cancel function instead of a service.
 */
#include "game/accounts/SandboxSocialService.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountUi.h"
#include "game/store/ModalDialog.h"
#include "game/store/StoreUi.h"
#include "services/social/GraphSocialService.h"

SandboxSocialService::~SandboxSocialService() {
    // The dialog may by now show a device code or serve another service, so its pointer is cleared
    // only while it still names this one.
    if (m_Dialog && m_Dialog->m_Service == this) m_Dialog->m_Service = nullptr;
}

void SandboxSocialService::Init(InitCallback onInitialized, HideCallback onHideGame) {
    m_Initialized = true;
    // Restored before the callback runs, so a caller that asks IsLoggedIn() there already sees the
    // user of the last run.
    m_FirstName = engine::PlayerPrefs::GetString(kFirstNameKey);
    m_Hide = std::move(onHideGame);
    if (onInitialized) onInitialized();
}

void SandboxSocialService::LogOut() {
    m_FirstName.clear();
    engine::PlayerPrefs::DeleteKey(kFirstNameKey);
}

// Digits are kept as well as letters, other ASCII characters are dropped, and each byte from 0x80
// up becomes a 'u'. In the default locale "Ann-Lee 2" gives "sb-annlee2", and a UTF-8 "José" gives
// "sb-josuu", because its last letter takes two bytes.
std::string SandboxSocialService::ProviderUserId(const std::string& firstName) {
    std::string id = "sb-";
    for (unsigned char c : firstName)
        if (std::isalnum(c)) id += static_cast<char>(std::tolower(c));
        else if (c >= 0x80) id += 'u';
    return id;
}

std::string SandboxSocialService::AccessToken() const {
    if (m_FirstName.empty()) return "";
    // For the name "Ann" this is "sandbox:sb-ann:Ann".
    return "sandbox:" + ProviderUserId(m_FirstName) + ":" + m_FirstName;
}

void SandboxSocialService::LogInWithReadPermissions(const std::vector<std::string>&, LoginCallback done) {
    // A second request is answered at once with an error, and the callback of the log-in already
    // open stays in place.
    if (m_Pending) {
        if (done) done(services::social::LoginResult{"a log-in is already open", false});
        return;
    }
    // The pointer is kept between log-ins; the dialog's OnDestroy resets it, and the next request
    // then finds or builds another.
    if (!m_Dialog && engine::Runtime::Current()) m_Dialog = SocialAccountDialog::FindOrCreate();
    if (!m_Dialog) {
        if (done) done(services::social::LoginResult{"the test account dialog cannot open", false});
        return;
    }
    m_Pending = std::move(done);
    // The hide callback gets false as the dialog opens and true when the player answers it, on
    // confirm and cancel alike.
    if (m_Hide) m_Hide(false);
    m_Dialog->OpenSandbox(this);
}

void SandboxSocialService::Confirmed(const std::string& firstName) {
    // The callback is taken out of m_Pending before it runs, so it may start a new log-in without
    // being refused as already open.
    LoginCallback done = std::move(m_Pending);
    m_Pending = nullptr;
    if (m_Hide) m_Hide(true);
    // A declined log-in returns before the name is stored, so a user logged in earlier stays
    // logged in.
    if (m_Settings.fail) {
        if (done) done(services::social::LoginResult{"sandbox: the test log-in was declined", false});
        return;
    }
    m_FirstName = firstName;
    engine::PlayerPrefs::SetString(kFirstNameKey, firstName);
    if (done) done(services::social::LoginResult{});
}

void SandboxSocialService::Cancelled() {
    LoginCallback done = std::move(m_Pending);
    m_Pending = nullptr;
    if (m_Hide) m_Hide(true);
    // An empty error with the flag set means cancelled; Confirmed reports success with a default
    // result and failure with an error text.
    if (done) done(services::social::LoginResult{"", true});
}

void SandboxSocialService::GraphGet(const std::string& query, GraphCallback done) {
    services::social::GraphResult r;
    // The picture query is tested before the plain "/me", since it starts with "/me" too and would
    // otherwise get the name answer.
    if (m_FirstName.empty()) r.error = "not logged in";
    else if (query.rfind("/me/picture", 0) == 0)
        // A test user has no picture: the profile keeps an empty one.
        r.data = {{"data", {{"url", ""}, {"width", 128}, {"height", 128}, {"is_silhouette", true}}}};
    else if (query.rfind("/me", 0) == 0) r.data = {{"first_name", m_FirstName}, {"id", ProviderUserId(m_FirstName)}};
    else r.error = "the sandbox does not answer " + query;
    if (done) done(r);
}

void SandboxSocialService::AttachDeviceCodeDialog(services::social::GraphSocialService& graph) {
    services::social::GraphSocialService* g = &graph;
    // Both handlers outlive this call and the first keeps a raw pointer to the graph service,
    // which must still exist when the player presses cancel.
    graph.SetDeviceCodeHandlers(
        [g](const std::string& code, const std::string& uri) {
            if (SocialAccountDialog* d = SocialAccountDialog::FindOrCreate())
                d->OpenDeviceCode(code, uri, [g] { g->CancelDeviceLogin(); });
        },
        [] {
            for (SocialAccountDialog* d : engine::FindObjectsOfType<SocialAccountDialog>(true)) d->Close();
        });
}

// ---------------------------------------------------------------------------

SocialAccountDialog* SocialAccountDialog::Create() {
    using namespace storeui;
    engine::GameObject* canvasGo = ModalCanvas("SocialAccount", kSortingOrder);
    auto* dialog = canvasGo->AddComponent<SocialAccountDialog>();
    engine::Transform* root = canvasGo->transform();
    engine::Transform* card = accountui::Panel("Card", root, {0, 0}, {280, 250}, "panel")->transform();
    accountui::Panel("Badge", card, {0, 100}, {44, 44}, "login_social_badge")->raycastTarget = false;
    dialog->m_Title = Label("Title", card, {0, 66}, {260, 28}, "", 20, kInk);
    dialog->m_Note = Label("Note", card, {0, 36}, {250, 34}, "", 12, {0.35f, 0.25f, 0.4f, 1});
    dialog->m_Code = Label("Code", card, {0, -4}, {250, 40}, "", 24, {0.2f, 0.3f, 0.65f, 1});
    // The name field takes the same place on the card as the code label; each Open method shows
    // one and hides the other.
    dialog->m_FirstName = accountui::Field("FirstName", card, {0, -4}, {220, 40},
                                           accountui::Tr("FirstNamePlaceholder", "First name"),
                                           engine::ui::InputField::ContentType::Name, 20);
    dialog->m_Missing = Label("Missing", card, {0, -38}, {250, 18}, "", 12, {0.85f, 0.15f, 0.2f, 1});
    dialog->m_Missing->raycastTarget = false;
    engine::ui::Text* missing = dialog->m_Missing;
    dialog->m_FirstName->onValueChanged.Add([missing](const std::string&) { missing->text.clear(); });
    engine::ui::Button* confirm = accountui::TextButton("Confirm", card, {62, -84}, {112, 40}, "button_green",
                                             accountui::Tr("Ok", "OK"), 15);
    engine::ui::Button* cancel = accountui::TextButton("Cancel", card, {-62, -84}, {112, 40}, "button_grey",
                                            accountui::Tr("Cancel", "CANCEL"), 15);
    BindConfirmCancel(dialog, confirm, cancel);
    canvasGo->SetActive(false);
    return dialog;
}

SocialAccountDialog* SocialAccountDialog::FindOrCreate() {
    if (!engine::Runtime::Current()) return nullptr;
    for (SocialAccountDialog* d : engine::FindObjectsOfType<SocialAccountDialog>(true))
        if (!d->IsDestroyed()) return d;
    return Create();
}

void SocialAccountDialog::OnDestroy() {
    if (m_Service && m_Service->m_Dialog == this) m_Service->m_Dialog = nullptr;
    m_Service = nullptr;
}

bool SocialAccountDialog::IsOpen() const { return gameObject()->activeSelf(); }

void SocialAccountDialog::OpenSandbox(SandboxSocialService* service) {
    // Cancel() looks at m_Service first and at m_OnCancel only without one, so each Open method
    // sets its own and clears the other.
    m_Service = service;
    m_OnCancel = nullptr;
    if (m_Title) m_Title->text = accountui::Tr("TestAccount", "TEST ACCOUNT");
    if (m_Note) m_Note->text = accountui::Tr("TestAccountNote", "Sandbox log-in: no real account is used.");
    if (m_Code) m_Code->gameObject()->SetActive(false);
    if (m_FirstName) {
        m_FirstName->gameObject()->SetActive(true);
        m_FirstName->SetTextWithoutNotify("");
    }
    if (m_Missing) {
        // The field above is emptied without a notification, so the handler that clears this
        // message on typing is not relied on here.
        m_Missing->text.clear();
        m_Missing->gameObject()->SetActive(true);
    }
    if (m_Confirm) m_Confirm->SetActive(true);
    gameObject()->SetActive(true);
}

void SocialAccountDialog::OpenDeviceCode(const std::string& code, const std::string& uri, std::function<void()> onCancel) {
    m_Service = nullptr;
    m_OnCancel = std::move(onCancel);
    if (m_Title) m_Title->text = accountui::Tr("DeviceLoginTitle", "ENTER THIS CODE");
    if (m_Note) m_Note->text = accountui::Tr("DeviceLoginNote", "On your phone or computer, go to:") + "\n" + uri;
    if (m_Code) {
        m_Code->gameObject()->SetActive(true);
        m_Code->text = code;
    }
    if (m_FirstName) m_FirstName->gameObject()->SetActive(false);
    if (m_Missing) m_Missing->gameObject()->SetActive(false);
    if (m_Confirm) m_Confirm->SetActive(false);
    gameObject()->SetActive(true);
}

void SocialAccountDialog::Close() { gameObject()->SetActive(false); }

void SocialAccountDialog::Confirm() {
    // Without a service the dialog is showing a device code, which has nothing to confirm.
    if (!IsOpen() || !m_Service) return;
    // Only spaces at the end are cut: "Ann  " becomes "Ann", and a name of nothing but spaces
    // counts as missing and leaves the dialog open.
    std::string name = m_FirstName ? m_FirstName->text() : "";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) {  // a test user needs a name
        if (m_Missing) m_Missing->text = accountui::Tr("EnterName", "Enter your name first.");
        return;
    }
    SandboxSocialService* service = m_Service;
    // Closed before the service is told, because its callback may open this dialog again and a
    // later Close() would hide the new log-in.
    Close();
    service->Confirmed(name);
}

void SocialAccountDialog::Cancel() {
    // A closed dialog ignores the call, so a log-in that has been answered is not cancelled
    // afterwards.
    if (!IsOpen()) return;
    Close();
    if (m_Service) {
        SandboxSocialService* service = m_Service;
        service->Cancelled();
    } else if (m_OnCancel) {
        // Moved out and cleared before the call: the function may open the dialog with a new
        // handler, which clearing afterwards would erase.
        auto fn = std::move(m_OnCancel);
        m_OnCancel = nullptr;
        fn();
    }
}
