/*
 * Leads a new player through age, location and name, and starts the sign-in they choose. SetState
 * shows the panel for one step and hides the others; the age answer goes straight to AuthSystem or
 * first opens the location question. A sign-in handler raises the dimmer, subscribes to the login
 * events and only then calls AuthSystem, whose events end in the title screen or the error panel.
 * Update polls AuthSystem each frame for the offline choice.
 */
#include "game/accounts/InfoCollector.h"

#include <cctype>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/accounts/AuthSystem.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/SaveHelper.h"

namespace Zanel::Auth {
namespace {

using Zanel::Enums::eInfoState;

// Update calls this every frame, so SetActive is left out when the object is already in the wanted
// state.
void Show(engine::GameObject* go, bool show) {
    if (go && go->activeSelf() != show) go->SetActive(show);
}

// The bytes are cast to unsigned char because isspace is undefined for negative values, which
// non-ASCII text can hold. Text of spaces alone comes back empty.
std::string Trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

}  // namespace

InfoCollector::~InfoCollector() {
    if (m_Instance == this) m_Instance = nullptr;
}

void InfoCollector::OnDestroy() {
    // The login handlers capture this object, so they must be removed before it goes away.
    Unsubscribe();
    if (m_Instance == this) m_Instance = nullptr;
}

void InfoCollector::Start() {
    SetState(eInfoState::None);
    Show(gobj_Error, false);
    Show(gobj_Offline, false);
    ShowDimmer(false);
    if (m_SceneDimmer) m_SceneDimmer->SceneLoaded();
    // Comes last, so that a state AuthSystem sets in response is not undone by the resets above.
    if (AuthSystem* a = AuthSystem::Instance()) a->OnLoginSceneStart();
}

void InfoCollector::Update() {
    AuthSystem* a = AuthSystem::Instance();
    if (!a) return;
    const bool choice = a->OfflineChoicePending();
    Show(gobj_Offline, choice);
    // The start-up sign-in of a returning player has no panel: the dimmer says it is busy.
    if (m_State == eInfoState::None && !choice && !(gobj_Error && gobj_Error->activeSelf()))
        ShowDimmer(a->IsPending());
    // A raised dimmer blocks raycasts and could keep clicks from Retry and Play offline, so the
    // choice takes priority over it.
    if (choice) ShowDimmer(false);
}

void InfoCollector::SetState(eInfoState _state) {
    m_State = _state;
    Show(gobj_Age, _state == eInfoState::AskAge);
    Show(gobj_Location, _state == eInfoState::AskLocation);
    if (_state == eInfoState::AskName) {
        AuthSystem* a = AuthSystem::Instance();
        // Handle_ProcessName picks its input field by this mode, so the field it reads belongs to
        // the panel shown here.
        m_PlatformMode = a && a->SupportAppleLogin() ? PlatformMode::iOS : PlatformMode::Android;
        Show(gobj_Credentials_iOS, m_PlatformMode == PlatformMode::iOS);
        Show(gobj_Credentials_Android, m_PlatformMode == PlatformMode::Android);
    } else {
        Show(gobj_Credentials_iOS, false);
        Show(gobj_Credentials_Android, false);
    }
}

void InfoCollector::ShowDimmer(bool _show) {
    if (!m_Dimmer) return;
    m_Dimmer->alpha = _show ? 1.0f : 0.0f;
    m_Dimmer->interactable = _show;
    m_Dimmer->blocksRaycasts = _show;
}

bool InfoCollector::IsDimmerShown() const { return m_Dimmer && m_Dimmer->alpha > 0.5f; }

void InfoCollector::Handle_ProcessAge() {
    if (!InputAge) return;
    const std::string text = Trimmed(InputAge->text());
    if (text.empty()) return;
    if (InputAge->text().size() > 3) {
        // More than three characters are replaced by 99 and not processed; the player has to
        // confirm again.
        InputAge->SetText("99");
        return;
    }
    int age = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), age);
    // The number must fill the whole text: for 1a parsing stops before the a, and the input is
    // ignored.
    if (ec != std::errc() || end != text.data() + text.size()) return;
    AgeNumber = age;
    if (m_Btn_AskAge) m_Btn_AskAge->interactable = false;
    AuthSystem* a = AuthSystem::Instance();
    if (!a) return;
    // An age of 16 or more is not underage and 12 or less is. At 14 neither is decided yet, and
    // the location question opens.
    if (age >= 16) a->TreatAsUnderage(false);
    else if (age >= 13) SetState(eInfoState::AskLocation);
    else a->TreatAsUnderage(true);
}

void InfoCollector::Handle_ProcessLocation(bool _residesInCalifornia) {
    if (m_Btn_AskLocation_Affirmative) m_Btn_AskLocation_Affirmative->interactable = false;
    if (m_Btn_AskLocation_Negative) m_Btn_AskLocation_Negative->interactable = false;
    // Reached for ages 13 to 15, where living in California alone decides the answer.
    if (AuthSystem* a = AuthSystem::Instance()) a->TreatAsUnderage(_residesInCalifornia);
}

void InfoCollector::Subscribe() {
    AuthSystem* a = AuthSystem::Instance();
    if (!a) return;
    // Dropping the old handles first keeps one pair of handlers, so a second click does not make a
    // result count twice.
    Unsubscribe();
    m_Complete = a->OnLoginComplete.Add([this] { Handle_OnLoginComplete(); });
    m_Failed = a->OnLoginFailed.Add([this] { Handle_OnLoginFailed(); });
}

void InfoCollector::Unsubscribe() {
    AuthSystem* a = AuthSystem::Instance();
    if (a && m_Complete) a->OnLoginComplete.Remove(m_Complete);
    if (a && m_Failed) a->OnLoginFailed.Remove(m_Failed);
    m_Complete = m_Failed = 0;
}

void InfoCollector::Handle_ProcessName() {
    engine::ui::InputField* field = m_PlatformMode == PlatformMode::iOS ? InputName_iOS : InputName_Android;
    if (!field) return;
    const std::string name = Trimmed(field->text());
    if (name.empty()) return;
    ShowDimmer(true);
    SaveHelper::SetString(SaveHelper::SaveKeys::PLAYER_NAME, name);
    if (m_Btn_AskName) m_Btn_AskName->interactable = false;
    // Subscribed before the sign-in starts, or a result raised during the call would find no
    // listener.
    Subscribe();
    if (AuthSystem* a = AuthSystem::Instance()) a->AuthWith_Anon();
}

void InfoCollector::Handle_FacebookClick() {
    ShowDimmer(true);
    Subscribe();
    if (AuthSystem* a = AuthSystem::Instance()) a->AuthWith_Facebook();
}

void InfoCollector::Handle_AppleClick() {
    ShowDimmer(true);
    Subscribe();
    if (AuthSystem* a = AuthSystem::Instance()) a->AuthWith_Apple();
}

void InfoCollector::Handle_OnLoginComplete() {
    ShowDimmer(false);
    Unsubscribe();
    if (SceneSelector* s = SceneSelector::Instance()) s->GoToInterload(SceneNames::kTitleScreen);
}

// The dimmer stays up behind the error panel until the player closes that panel.
void InfoCollector::Handle_OnLoginFailed() {
    Unsubscribe();
    Show(gobj_Error, true);
}

void InfoCollector::Handle_ErrorPopupCloseClick() {
    Show(gobj_Error, false);
    ShowDimmer(false);
}

void InfoCollector::Handle_RetryClick() {
    if (AuthSystem* a = AuthSystem::Instance()) a->Retry();
}

void InfoCollector::Handle_PlayOfflineClick() {
    if (AuthSystem* a = AuthSystem::Instance()) a->PlayOffline();
}

}  // namespace Zanel::Auth
