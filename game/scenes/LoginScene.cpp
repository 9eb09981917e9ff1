#include "game/scenes/LoginScene.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/accounts/AccountUi.h"
#include "game/accounts/InfoCollector.h"
#include "game/flow/KeyShortcuts.h"
#include "game/scenes/ModalKeys.h"
#include "game/scenes/SceneParts.h"
#include "game/store/StoreUi.h"

namespace scenes {
namespace {

using namespace storeui;
using accountui::Tr;
using Field = engine::ui::InputField::ContentType;

const engine::Color kNight{0.08f, 0.05f, 0.14f, 1};

// A full-screen layer holding a centred card.
engine::Transform* Layer(const std::string& name, engine::Transform* parent, engine::Vector2 card, bool backdrop,
                         engine::GameObject** layerOut, float y = -20) {
    engine::GameObject* layer = engine::ui::CreateUIObject(name, parent);
    Rect(layer)->Stretch();
    if (backdrop) Blocker("Backdrop", layer->transform(), {0.03f, 0.02f, 0.07f, 0.72f});
    *layerOut = layer;
    return accountui::Panel("Card", layer->transform(), {0, y}, card, "panel")->transform();
}

// The line under a field that says what is missing; emptied as the player types.
engine::ui::Text* MissingHint(engine::Transform* card, float y, engine::ui::InputField* field) {
    engine::ui::Text* t = Label("Missing", card, {0, y}, {250, 18}, "", 12, {0.85f, 0.15f, 0.2f, 1});
    t->raycastTarget = false;
    field->onValueChanged.Add([t](const std::string&) { t->text.clear(); });
    // Heard after the typed characters that were kept changed the text.
    field->onRefused.Add([t](const std::string&) { t->text = Tr("CharacterNotShown", "Some characters can't be shown."); });
    return t;
}

void SayIfEmpty(const engine::ui::InputField* field, engine::ui::Text* hint, const std::string& what) {
    std::string_view text = field ? std::string_view(field->text()) : std::string_view();
    const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
    hint->text = blank ? what : std::string();
}

engine::ui::Text* Title(engine::Transform* card, float y, const std::string& text) {
    engine::ui::Text* t = Label("Title", card, {0, y}, {250, 40}, text, 19, kInk);
    return t;
}

}  // namespace

void BuildLoginScene(const engine::Scene&) {
    accountui::RequirePages();
    AddMainCamera(kNight);
    engine::GameObject* canvas = engine::ui::CreateCanvas("LoginCanvas");
    engine::Transform* root = canvas->transform();
    Zanel::Auth::InfoCollector* info =
        engine::GameObject::Create("InfoCollector")->AddComponent<Zanel::Auth::InfoCollector>();

    engine::ui::Image* bg = accountui::Panel("Background", root, {0, 0}, {320, 568}, "Place_0");
    Rect(bg->gameObject())->Stretch();
    bg->raycastTarget = false;
    Blocker("Shade", root, {0.10f, 0.04f, 0.20f, 0.45f})->raycastTarget = false;
    accountui::Panel("Logo", root, {0, 206}, {220, 110}, "title_logo")->raycastTarget = false;
    Label("Welcome", root, {0, 140}, {300, 30}, Tr("Welcome", "WELCOME, LUCHADOR!"), 18, kGold)
        ->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = kInk;

    // Age.
    engine::Transform* age = Layer("Age", root, {280, 248}, false, &info->gobj_Age);
    accountui::Panel("Mask", age, {0, 100}, {64, 64}, "login_mask")->raycastTarget = false;
    Title(age, 54, Tr("AskAge", "How old are you?"));
    info->InputAge = accountui::Field("Age", age, {0, 4}, {140, 44}, Tr("AgePlaceholder", "Your age"), Field::IntegerNumber, 0);
    engine::ui::Text* ageHint = MissingHint(age, -31, info->InputAge);
    engine::ui::Button* ageOk = accountui::TextButton("Confirm", age, {0, -70}, {150, 44}, "button_green", Tr("Ok", "OK"), 16);
    ageOk->onClick.Add([info, ageHint] {
        SayIfEmpty(info->InputAge, ageHint, Tr("EnterAge", "Enter your age first."));
        info->Handle_ProcessAge();
    });
    info->m_Btn_AskAge = ageOk;

    // Location.
    engine::Transform* loc = Layer("Location", root, {280, 200}, false, &info->gobj_Location);
    accountui::Panel("Mask", loc, {0, 76}, {64, 64}, "login_mask")->raycastTarget = false;
    Title(loc, 24, Tr("AskLocation", "Do you live in California?"));
    engine::ui::Button* yes = accountui::TextButton("Yes", loc, {-64, -50}, {110, 44}, "button_blue", Tr("Yes", "YES"), 16);
    engine::ui::Button* no = accountui::TextButton("No", loc, {64, -50}, {110, 44}, "button_yellow", Tr("No", "NO"), 16);
    yes->onClick.Add([info] { info->Handle_ProcessLocation(true); });
    no->onClick.Add([info] { info->Handle_ProcessLocation(false); });
    info->m_Btn_AskLocation_Affirmative = yes;
    info->m_Btn_AskLocation_Negative = no;

    // Credentials: the Android layout (name, confirm, Facebook) and the iOS one (with Apple).
    std::vector<engine::ui::Button*> nameConfirms;
    for (const bool ios : {false, true}) {
        engine::GameObject* layer = nullptr;
        engine::Transform* cred = Layer(ios ? "Credentials_iOS" : "Credentials_Android", root, {290, ios ? 368.0f : 328.0f},
                                        false, &layer, -34);
        const float top = ios ? 140.0f : 120.0f;
        accountui::Panel("Belt", cred, {0, top}, {110, 52}, "login_belt")->raycastTarget = false;
        Title(cred, top - 44, Tr("AskName", "What's your name, champ?"));
        engine::ui::InputField* name =
            accountui::Field("Name", cred, {0, top - 92}, {220, 44}, Tr("NamePlaceholder", "Your name"), Field::Name, 16);
        engine::ui::Text* nameHint = MissingHint(cred, top - 123, name);
        engine::ui::Button* ok =
            accountui::TextButton("Confirm", cred, {0, top - 160}, {170, 44}, "button_green", Tr("LetsGo", "LET'S GO!"), 16);
        ok->onClick.Add([info, name, nameHint] {
            SayIfEmpty(name, nameHint, Tr("EnterName", "Enter your name first."));
            info->Handle_ProcessName();
        });
        nameConfirms.push_back(ok);
        Label("Or", cred, {0, top - 196}, {240, 20}, Tr("OrSignInWith", "or continue with"), 12, {0.35f, 0.25f, 0.4f, 1});
        engine::ui::Button* fb = accountui::TextButton("Facebook", cred, {0, top - 228}, {230, 42}, "login_facebook",
                                            Tr("ContinueWithFacebook", "Continue with Facebook"), 14);
        fb->onClick.Add([info] { info->Handle_FacebookClick(); });
        if (ios) {
            engine::ui::Button* apple = accountui::TextButton("Apple", cred, {0, top - 276}, {230, 42}, "login_apple",
                                                   Tr("ContinueWithApple", "Sign in with Apple"), 14);
            apple->onClick.Add([info] { info->Handle_AppleClick(); });
            info->gobj_Credentials_iOS = layer;
            info->InputName_iOS = name;
        } else {
            info->gobj_Credentials_Android = layer;
            info->InputName_Android = name;
            info->m_Btn_AskName = ok;
        }
    }

    // The dimmer while a sign-in is pending.
    engine::GameObject* dim = engine::ui::CreateUIObject("Dimmer", root);
    Rect(dim)->Stretch();
    auto* dimImage = dim->AddComponent<engine::ui::Image>();
    dimImage->color = {0.03f, 0.02f, 0.07f, 0.78f};
    info->m_Dimmer = dim->AddComponent<engine::ui::CanvasGroup>();
    accountui::Panel("Mask", dim->transform(), {0, 30}, {72, 72}, "login_mask")->raycastTarget = false;
    Label("Text", dim->transform(), {0, -30}, {260, 30}, Tr("SigningIn", "Signing in..."), 18, kGold)->raycastTarget = false;

    // The sign-in error.
    engine::Transform* err = Layer("Error", root, {270, 190}, true, &info->gobj_Error);
    accountui::Panel("Icon", err, {0, 56}, {48, 48}, "login_error_icon")->raycastTarget = false;
    Label("Text", err, {0, 4}, {240, 50}, Tr("SignInError", "Could not sign in. Please try again."), 14, kInk);
    engine::ui::Button* close = accountui::TextButton("Close", err, {0, -58}, {130, 40}, "button_red", Tr("Close", "CLOSE"), 15);
    close->onClick.Add([info] { info->Handle_ErrorPopupCloseClick(); });

    // A returning player whose sign-in found no server.
    engine::Transform* off = Layer("Offline", root, {286, 250}, true, &info->gobj_Offline);
    accountui::Panel("Icon", off, {0, 84}, {56, 56}, "login_offline_icon")->raycastTarget = false;
    Title(off, 40, Tr("CantReachServer", "Can't reach the server"));
    Label("Text", off, {0, 2}, {250, 44},
          Tr("CantReachServerText", "Play offline: your scores stay on this device until you are back online."), 12,
          {0.35f, 0.25f, 0.4f, 1});
    engine::ui::Button* retry = accountui::TextButton("Retry", off, {-66, -70}, {120, 44}, "button_green", Tr("Retry", "RETRY"), 15);
    engine::ui::Button* play =
        accountui::TextButton("PlayOffline", off, {66, -70}, {120, 44}, "button_blue", Tr("PlayOffline", "PLAY OFFLINE"), 13);
    retry->onClick.Add([info] { info->Handle_RetryClick(); });
    play->onClick.Add([info] { info->Handle_PlayOfflineClick(); });

    // Enter confirms the card on screen; Escape closes a dialog or the error.
    auto* keys = canvas->AddComponent<KeyShortcuts>();
    keys->m_Return = {[] { return modalkeys::Confirm(); }, [ageOk] { return KeyShortcuts::PressIfShown(ageOk); },
                      [nameConfirms] {
                          for (engine::ui::Button* b : nameConfirms)
                              if (KeyShortcuts::PressIfShown(b)) return true;
                          return false;
                      }};
    keys->m_Escape = {[] { return modalkeys::Cancel(); }, [close] { return KeyShortcuts::PressIfShown(close); }};

    info->m_SceneDimmer = AddLoadingDimmer();
}

}  // namespace scenes
