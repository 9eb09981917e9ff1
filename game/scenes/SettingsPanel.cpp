// The settings panel's layout, in base units of the 320 x 568 canvas.
#include "game/scenes/SettingsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/LogInPopup.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/PrefKeys.h"
#include "game/foundation/SceneFlow.h"
#include "engine/ui/UI.h"
#include "game/flow/SettingsAutomation.h"
#include "game/flow/SettingsMenu.h"
#include "game/store/StoreUi.h"
#include "game/ui/VolumeSlider.h"

namespace scenes {
namespace {

using namespace storeui;
using engine::Color;
using engine::Vector2;


// The libraries, fonts and tools the game is made with, and their licences.
constexpr const char* kCredits =
    "SDL2, SDL2_image, SDL2_ttf - zlib\n"
    "FreeType - FreeType License\n"
    "Box2D - MIT\n"
    "OpenAL Soft - LGPL 2.1\n"
    "libsndfile - LGPL 2.1\n"
    "SQLite - public domain\n"
    "libcurl - curl (MIT-style)\n"
    "OpenSSL - Apache 2.0\n"
    "JSON for Modern C++ - MIT\n"
    "cairo - LGPL 2.1 / MPL 1.1\n"
    "zstd - BSD\n"
    "League Spartan - SIL OFL 1.1\n"
    "Comic Neue - SIL OFL 1.1\n"
    "DejaVu fonts - Bitstream Vera\n"
    "GoogleTest, Google Benchmark - BSD / Apache 2.0\n"
    "CMake - BSD 3-Clause\n"
    "GCC - GPL 3 with runtime exception";

// Makes a label that takes no part in pointer hits. A press on the words therefore reaches
// whatever lies behind them instead of stopping at the text.
engine::ui::Text* Caption(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                          const std::string& text, int fontSize, Color color = kInk) {
    engine::ui::Text* t = Label(name, parent, pos, size, text, fontSize, color);
    t->raycastTarget = false;
    return t;
}

// Goes through Caption, so it lets presses through too, and then changes the alignment.
// Left-aligned captions given the same x and width start on one line down the card, as "MUSIC",
// "EFFECTS" and "LANGUAGE" do at x -70 with width 110.
engine::ui::Text* LeftCaption(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                              const std::string& text, int fontSize) {
    engine::ui::Text* t = Caption(name, parent, pos, size, text, fontSize);
    t->alignment = engine::ui::TextAnchor::MiddleLeft;
    return t;
}

// Builds one row: a caption, then a track with the fill and the knob as its children. The
// VolumeSlider sits on the track's own object and receives the three rectangles it works with. The
// caller must still set m_OnChanged, since nothing here connects the slider to a volume.
VolumeSlider* BuildSlider(const std::string& name, engine::Transform* card, float y, const std::string& caption) {
    LeftCaption(name + "Label", card, {-70, y}, {110, 24}, caption, 13);
    constexpr Vector2 size{150, 18};
    engine::ui::Image* track = Panel(name, card, {50, y}, size, "slider_track");
    track->type = engine::ui::Image::Type::Sliced;
    engine::GameObject* fill = engine::ui::CreateUIObject("Fill", track->transform());
    engine::ui::RectTransform* fillRect = Rect(fill);
    // Anchors and pivot all lie on the left edge at mid-height. A change of width then moves the
    // right end alone: at 75 of 150 units the fill covers the left half of the track. With a
    // centred pivot it would shrink from both ends.
    fillRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    fillRect->SetPivot({0, 0.5f});
    fillRect->SetAnchoredPosition({0, 0});
    fillRect->SetSizeDelta(size);
    auto* fillImage = fill->AddComponent<engine::ui::Image>();
    fillImage->sprite = Sprite("slider_fill");
    fillImage->type = engine::ui::Image::Type::Sliced;
    // White leaves the picture's own colours untouched. When the sprite is not found, the image is
    // a plain bar and needs the gold to be seen against the track.
    fillImage->color = fillImage->sprite ? Color::white() : kGold;
    fillImage->raycastTarget = false;
    // Created after the fill, so it is drawn over it. Like the fill it ignores presses, which
    // leaves them to the track, where the slider component is.
    engine::ui::Image* knob = Panel("Knob", track->transform(), {0, 0}, {26, 26}, "slider_knob", kGold);
    knob->preserveAspect = true;
    knob->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<VolumeSlider>();
    slider->m_Track = Rect(track->gameObject());
    slider->m_Fill = fillRect;
    slider->m_Knob = Rect(knob->gameObject());
    return slider;
}

}  // namespace

// Builds the whole tree, stores the widgets in the menu's fields and hides the root last. The
// handlers capture the menu as a bare pointer. That holds because the menu is a component of the
// root, and the controls that call it are all below that root.
SettingsMenu* BuildSettingsPanel(engine::Transform* parent) {
    engine::GameObject* root = engine::ui::CreateUIObject("SettingsPanel", parent);
    Rect(root)->Stretch();
    Blocker("Dim", root->transform(), Color(0, 0, 0, 0.6f));
    // The menu has to exist before the controls, because their handlers capture it and its fields
    // are filled as they are built.
    auto* menu = root->AddComponent<SettingsMenu>();
    root->AddComponent<SettingsAutomation>()->m_Menu = menu;
    menu->m_Root = root;

    engine::ui::Image* cardImage = Panel("Card", root->transform(), {0, 0}, {290, 440}, "panel");
    cardImage->type = engine::ui::Image::Type::Sliced;
    engine::Transform* card = cardImage->transform();
    engine::ui::Image* header = Panel("Header", card, {0, 200}, {200, 40}, "panel_header");
    header->type = engine::ui::Image::Type::Sliced;
    header->raycastTarget = false;
    Caption("Title", header->transform(), {0, 2}, {190, 34}, Tr("Settings", 0, "SETTINGS"), 18, Color::white());

    menu->m_Music = BuildSlider("Music", card, 150, Tr("Music", 0, "MUSIC"));
    menu->m_Effects = BuildSlider("Effects", card, 112, Tr("Effects", 0, "EFFECTS"));
    menu->m_Music->m_OnChanged = [menu](float v) { menu->SetMusicVolume(v); };
    menu->m_Effects->m_OnChanged = [menu](float v) { menu->SetEffectsVolume(v); };

    LeftCaption("LanguageLabel", card, {-70, 72}, {110, 24}, Tr("Language", 0, "LANGUAGE"), 13);
    const char* flags[3] = {"flag_en", "flag_es", "flag_fr"};
    for (int i = 0; i < 3; ++i) {
        // The flags stand 48 units apart, at x 2, 50 and 98. A ring is 46 wide, so neighbouring
        // rings keep 2 units between them. The flag is 8 units smaller than its ring both ways,
        // which leaves a rim showing around it.
        const float x = 2 + static_cast<float>(i) * 48;
        // The ring behind the flag marks the language in use.
        engine::ui::Image* mark = Panel("Mark" + std::to_string(i), card, {x, 72}, {46, 34}, "pill", kGold);
        mark->raycastTarget = false;
        mark->type = engine::ui::Image::Type::Sliced;
        mark->color = kGold;
        engine::ui::Image* flag = Panel("Language" + std::to_string(i), card, {x, 72}, {38, 26}, flags[i]);
        flag->preserveAspect = true;
        auto* button = flag->gameObject()->AddComponent<engine::ui::Button>();
        button->targetGraphic = flag;
        // The index is captured by value, since the loop variable moves on. It picks the flag
        // picture, is the id given to ChooseLanguage and is the slot in both arrays below, so
        // these must keep the same order.
        button->onClick.Add([menu, i] { menu->ChooseLanguage(i); });
        menu->m_Languages[static_cast<size_t>(i)] = button;
        menu->m_LanguageMarks[static_cast<size_t>(i)] = mark;
    }

    // The account: who is playing, the id support asks for, and linking a guest.
    engine::ui::Image* account = Panel("Account", card, {0, 4}, {250, 80}, "panel_dark");
    account->type = engine::ui::Image::Type::Sliced;
    account->raycastTarget = false;
    LeftCaption("AccountLabel", account->transform(), {-20, 24}, {190, 20}, Tr("Account", 0, "ACCOUNT"), 11)->color =
        kGold;
    // Name and support id start empty and are kept in the menu's fields, because the account is
    // not read while the panel is built.
    menu->m_Name = LeftCaption("Name", account->transform(), {-20, 4}, {190, 22}, "", 15);
    menu->m_Name->color = Color::white();
    menu->m_SupportID = LeftCaption("SupportID", account->transform(), {0, -20}, {230, 18}, "", 9);
    menu->m_SupportID->color = Color(0.85f, 0.8f, 0.9f, 1);
    // The button reports to the menu and knows nothing of the log-in pop-up. A screen supplies
    // that part through m_CanLink and m_OnLink, as WireGuestLink does.
    menu->m_Link = TextButton("Link", account->transform(), {82, 14}, {76, 30}, "button_blue", Tr("LinkAccount", 0, "LINK"), 11);
    menu->m_Link->onClick.Add([menu] { menu->Link(); });

    menu->m_Tutorial = TextButton("Tutorial", card, {0, -66}, {220, 40}, "button_yellow",
                                  Tr("ReplayTutorial", 0, "REPLAY TUTORIAL"), 14);
    menu->m_Tutorial->onClick.Add([menu] { menu->ReplayTutorial(); });
    menu->m_CreditsButton = TextButton("Credits", card, {0, -114}, {220, 40}, "button_blue", Tr("Credits", 0, "CREDITS"), 14);
    menu->m_CreditsButton->onClick.Add([menu] { menu->ShowCredits(true); });
    menu->m_Note = Caption("Note", card, {0, -150}, {250, 26}, "", 10, kSoftInk);
    menu->m_Close = TextButton("Close", card, {0, -186}, {150, 40}, "button_red", Tr("Close", 0, "CLOSE"), 15);
    menu->m_Close->onClick.Add([menu] { menu->Close(); });

    // The credits, over the panel.
    engine::GameObject* credits = engine::ui::CreateUIObject("Credits", root->transform());
    Rect(credits)->Stretch();
    Blocker("Dim", credits->transform(), Color(0, 0, 0, 0.4f));
    engine::ui::Image* creditsCard = Panel("Card", credits->transform(), {0, 0}, {290, 440}, "panel");
    creditsCard->type = engine::ui::Image::Type::Sliced;
    engine::ui::Image* creditsHeader = Panel("Header", creditsCard->transform(), {0, 200}, {200, 40}, "panel_header");
    creditsHeader->type = engine::ui::Image::Type::Sliced;
    creditsHeader->raycastTarget = false;
    Caption("Title", creditsHeader->transform(), {0, 2}, {190, 34}, Tr("Credits", 0, "CREDITS"), 18, Color::white());
    Caption("MadeWith", creditsCard->transform(), {0, 158}, {250, 34},
            Tr("MadeWith", 0, "Made with these libraries, fonts and tools:"), 11, kSoftInk);
    // The box is 250 units high for seventeen lines, which gives each about 14.7 units. A new
    // entry in kCredits takes from that room, so check the list against the captions above and
    // below it.
    engine::ui::Text* list = Caption("List", creditsCard->transform(), {0, 10}, {264, 250}, kCredits, 10);
    list->lineSpacing = 1.1f;
    Caption("OwnArt", creditsCard->transform(), {0, -138}, {250, 30},
            Tr("CreditsOwnArt", 0, "The pictures and sounds are drawn and played by the game's own tools."), 10, kSoftInk);
    menu->m_CreditsClose =
        TextButton("Close", creditsCard->transform(), {0, -186}, {150, 40}, "button_red", Tr("Close", 0, "CLOSE"), 15);
    menu->m_CreditsClose->onClick.Add([menu] { menu->ShowCredits(false); });
    menu->m_Credits = credits;
    // The credits are switched off on their own as well as with the root, so that activating the
    // root shows the settings card without them.
    credits->SetActive(false);
    root->SetActive(false);
    return menu;
}

// The one anchor serves as both anchors and as pivot, so the button's matching corner sits on that
// point of the parent. With anchor {1, 1} and pos {-8, -8}, its top right corner lies 8 units in
// from the parent's top and right edges, whatever the size.
engine::ui::Button* BuildSettingsButton(engine::Transform* parent, Vector2 anchor, Vector2 pos, float size,
                                        SettingsMenu* menu) {
    engine::GameObject* go = engine::ui::CreateUIObject("SettingsButton", parent);
    engine::ui::RectTransform* rt = Rect(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta({size, size});
    rt->SetAnchoredPosition(pos);
    auto* face = go->AddComponent<engine::ui::Image>();
    face->sprite = Sprite("button_round");
    face->preserveAspect = true;
    auto* button = go->AddComponent<engine::ui::Button>();
    button->targetGraphic = face;
    // The gear scales with the button: a size of 40 gives an icon of 24 units.
    engine::ui::Image* icon = Panel("Icon", go->transform(), {0, 0}, {size * 0.6f, size * 0.6f}, "icon_settings");
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // The pointer is copied when the button is built. A null menu gives a button that does
    // nothing, and a menu made later is not picked up.
    button->onClick.Add([menu] {
        if (menu) menu->Open();
    });
    return button;
}

// Needs a menu that is not null. The pop-up's pointer is kept inside the menu's hook, so the
// pop-up must live as long as the menu can call it.
Zanel::Auth::LogInPopup* WireGuestLink(SettingsMenu* menu, engine::Transform* canvas) {
    Zanel::Auth::LogInPopup* popup = Zanel::Auth::LogInPopup::Build(canvas);
    // The account is asked anew at every call, so the answer follows a log-in or a lost
    // connection. Linking needs an existing auth system, an anonymous account, a Firebase log-in
    // and no offline state; the null test comes first because the others use the pointer.
    menu->m_CanLink = [] {
        const Zanel::Auth::AuthSystem* auth = Zanel::Auth::AuthSystem::Instance();
        return auth && auth->IsAnonAuth() && auth->IsFirebaseLoggedIn() && !auth->IsOffline();
    };
    menu->m_OnLink = [popup] { popup->Show(); };
    return popup;
}

// Closes one layer per call. With an error showing over the pop-up, the first Escape closes the
// error and the next one the pop-up. True tells the caller that the key has been used; a null
// pop-up counts as not showing.
bool ClosePopup(Zanel::Auth::LogInPopup* popup) {
    if (!popup) return false;
    if (popup->IsErrorShown()) popup->Handle_OnErrorCloseClick();
    else if (popup->IsShown()) popup->Handle_OnCloseClick();
    else return false;
    return true;
}

void ChangeLanguageAndReload(int id, const char* scene) {
    LanguageManager* lang = LanguageManager::Instance();
    // The range is tested before the cast, so no id outside 0 to 2 reaches the enum or the stored
    // preferences. On a bad id or without a manager nothing changes and no scene is loaded.
    if (!lang || id < 0 || id > 2) return;
    lang->SelectedLang = static_cast<LanguageManager::Lang>(id);
    engine::PlayerPrefs::SetInt(PrefKeys::SelectedLang, id);
    // Comes after both writes, so the scene being loaded builds its labels in the new language.
    // Labels receive their text as they are built, so without a current flow the choice is stored
    // but the visible words stay as they are.
    if (SceneFlow* flow = SceneFlow::Current()) flow->GoToInterload(scene);
}

}  // namespace scenes
