// The title screen: the arena backdrop the character strip cross-fades, both
// luchadores animated on the ring, the strip of character cards, the choose
// and play buttons, languages, mute, store, ranking and log-in. Canvas values
// are base units (320 x 568); world values are world units (camera 10 tall).
#include "game/scenes/TitleScene.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/LogInPopup.h"
#include "game/accounts/StoreNoticePopup.h"
#include "game/flow/ChooseCharacter.h"
#include "game/flow/ChooseYourCharacter.h"
#include "game/flow/KeyShortcuts.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneNames.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/TitleAutomation.h"
#include "game/flow/TitleScreen.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/LuchadoresAnimation.h"
#include "game/scenes/MenuParts.h"
#include "game/scenes/ModalKeys.h"
#include "game/scenes/RankingPanel.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/SettingsPanel.h"
#include "game/flow/SettingsMenu.h"
#include "game/scenes/StorePanel.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUi.h"
#include "game/ui/LoaderColor.h"
#include "game/ui/DeviceScale.h"
#include "game/ui/SliderConversor.h"
#include "game/ui/StripArrows.h"
#include "game/ui/WeightedBackground.h"

namespace scenes {

namespace {

// What the title draws, decoded together before its first frame (or ahead of
// it): its own art, the shared UI and HUD pieces, and the first world's fighters.
const std::initializer_list<std::string_view> kTitleAtlases = {"title", "ui", "hud"};
constexpr int kTitleWorld = 0;

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using menu::Anchored;
using menu::Art;
using menu::Picture;
using menu::RoundButton;
using storeui::Rect;
using storeui::Tr;

// Scene data of the title screen, in one place.
struct TitleSceneData {
    float cameraSize = 5;                    // half the screen's height in world units
    float backdropPixelsTall = 1136;         // the backdrops' height at 200 px per unit
    int backdropBands = 4;                   // drawn as this many horizontal bands
    float fighterScale = 1.25f;
    Vector3 fighterPosition[2] = {{-1.2f, 0.47f, 0}, {1.2f, 0.47f, 0}};
    Vector3 selectedScale{1.08f, 1.08f, 1};
    Vector3 otherScale{0.9f, 0.9f, 1};
    float selectTime = 0.22f;
    Vector2 characterButtonSize{130, 130};
    float characterButtonY = -232;           // from the top: over the fighters
    // The strip: a card per character, one step apart; card 0 is centred at
    // p = 0 and card 1 at p = 1, the other card peeking in at the edge.
    float stripY = -420;                     // centre, from the top
    float stripHeight = 112;
    float cardWidth = 150;                   // m_ImageSize
    float cardHeight = 106;
    float cardStep = 200;                    // m_BaseIconSeparation
    float cardBorder = 85;                   // m_BorderSeparation: centres card 0 in 320
    float buttonY = -503;
    int order = 10;
    int storeOrder = 30;
};

engine::ui::Text* Caption(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                          const std::string& text, int fontSize, Color color = Color::white()) {
    engine::ui::Text* t = storeui::Label(name, parent, pos, size, text, fontSize, color);
    t->raycastTarget = false;
    return menu::Outlined(t);
}

// A wide button with a caption, centred at `pos` from the top centre.
engine::ui::Button* PlateButton(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                                std::string_view sprite, const std::string& caption, engine::ui::Image** image,
                                engine::ui::Text** text) {
    engine::GameObject* go = Anchored(name, parent, {0.5f, 1}, {0.5f, 0.5f}, pos, size);
    auto* bg = go->AddComponent<engine::ui::Image>();
    bg->sprite = Art(sprite);
    bg->type = engine::ui::Image::Type::Sliced;
    auto* button = go->AddComponent<engine::ui::Button>();
    button->targetGraphic = bg;
    *image = bg;
    *text = Caption("Text", go->transform(), {0, 2}, size, caption, 17);
    return button;
}

// The backdrops on the world's back layer, cross-faded by the strip's weights.
std::shared_ptr<engine::Material> BuildBackdrop(const TitleSceneData& d) {
    auto material = engine::Material::Create(engine::Material::Shader::BlendedBackground, "TitleBackground");
    engine::GameObject* root = engine::GameObject::Create("Background");
    auto* blend = root->AddComponent<WeightedBackground>();
    blend->m_Material = material;
    // Fills the screen's height (or its width on a wider screen).
    const float tall = d.backdropPixelsTall / 200.0f;
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 9.0f / 16.0f;
    const float scale = std::max(d.cameraSize * 2 / tall, d.cameraSize * 2 * aspect / (tall * 640 / 1136));
    const float bandTall = tall / static_cast<float>(d.backdropBands) * scale;
    for (int k = 0; k < 2; ++k) {
        const std::string name = "title_bg_" + std::to_string(k);
        engine::GameObject* layer = engine::GameObject::Create(name, root->transform());
        layer->transform()->SetLocalPosition({0, 0, 5});
        std::vector<engine::SpriteRenderer*> parts;
        for (int band = 0; band < d.backdropBands; ++band) {
            const std::string part = name + "_" + std::to_string(band);
            engine::GameObject* go = engine::GameObject::Create(part, layer->transform());
            const float y = (static_cast<float>(d.backdropBands) * 0.5f - 0.5f - static_cast<float>(band)) * bandTall;
            go->transform()->SetLocalPosition({0, y, 0});
            go->transform()->SetLocalScale({scale, scale, 1});
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->SetSprite(Art(part));
            sr->SetSortingLayerID(engine::SortingLayer::Background);
            sr->SetSortingOrder(k);
            parts.push_back(sr);
        }
        // The material counts its pictures by these; the bands draw them.
        if (const engine::Sprite* s = parts.front()->sprite(); s && s->texture)
            material->SetTexture(k == 0 ? "_BG00" : "_BG01", s->texture);
        blend->m_Layers.push_back(std::move(parts));
    }
    // The two-position strip's ramp runs x = 0..2; one picture per position.
    material->SetFloat("_PositionScale", 0.5f);
    return material;
}

struct Fighter {
    LuchadoresAnimation* anim = nullptr;
    engine::Transform* root = nullptr;  // scaled by the "Selected" animation
};

Fighter BuildFighter(int k, const TitleSceneData& d) {
    const char* names[2] = {"Kesto", "Lumbo"};
    engine::GameObject* root = engine::GameObject::Create(names[k]);
    root->transform()->SetLocalPosition(d.fighterPosition[k]);
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    body->transform()->SetLocalScale({d.fighterScale, d.fighterScale, 1});
    auto* sr = body->AddComponent<engine::SpriteRenderer>();
    sr->SetSortingLayerID(engine::SortingLayer::Fighters);
    sr->SetFlipX(k == 1);  // they face each other across the ring
    Fighter f;
    f.anim = body->AddComponent<LuchadoresAnimation>();
    f.anim->m_Image = sr;
    f.anim->m_VisualID = k;
    f.root = root->transform();
    return f;
}

struct Card {
    engine::ui::Image* icon = nullptr;
    engine::ui::Image* bg = nullptr;
    engine::ui::Image* picture = nullptr;
    RectTransform* rect = nullptr;
};

Card BuildCard(int k, engine::Transform* content, const TitleSceneData& d) {
    Card c;
    engine::GameObject* go =
        Anchored("Card" + std::to_string(k), content, {0, 0.5f}, {0, 0.5f}, {0, 0}, {d.cardWidth, d.cardHeight});
    c.rect = Rect(go);
    auto* plate = go->AddComponent<engine::ui::Image>();
    plate->sprite = Art("title_card");
    plate->type = engine::ui::Image::Type::Sliced;
    plate->raycastTarget = false;
    // The pictures stay inside the card's rim.
    engine::GameObject* window = engine::ui::CreateUIObject("Window", go->transform());
    Rect(window)->Stretch(6, 6, 6, 6);
    auto* clip = window->AddComponent<engine::ui::Image>();
    clip->raycastTarget = false;
    window->AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
    const Vector2 mid{0.5f, 0.5f};
    c.bg = Picture("Highlight", window->transform(), mid, {0, 0}, {138, 116}, "char_bg_selected");
    c.picture = Picture("Picture", window->transform(), mid, {0, 0}, {90, 90}, k == 0 ? "kesto_00" : "lumbo_00");
    c.icon = Picture("Icon", window->transform(), mid, {0, 6}, {70, 70}, "char_icon_" + std::to_string(k));
    Picture("Name", go->transform(), {0.5f, 0}, {0, 2}, {92, 28}, "letrero_" + std::to_string(k));
    return c;
}

}  // namespace

void PrefetchTitlePages() { GlobalResources::PrefetchPages(SceneNames::kTitleScreen, kTitleAtlases, kTitleWorld, true); }

void BuildTitleScene(const engine::Scene&) {
    const TitleSceneData d;
    AddMainCamera({0.08f, 0.04f, 0.16f, 1}, d.cameraSize);

    engine::GameObject* resources = engine::GameObject::Create("GlobalResources");
    auto* gr = resources->AddComponent<GlobalResources>();
    gr->LoadSceneData();
    gr->RequirePages(kTitleAtlases, kTitleWorld, true);
    gr->Initialize();
    gr->LoadCharacterResources(0);
    const menu::ArtSource art(gr);

    // Created first, so its start-up (defaults, music, fade-in) runs before the panel's.
    engine::GameObject* managers = engine::GameObject::Create("TitleManagers");
    auto* title = managers->AddComponent<TitleScreen>();
    auto* driver = managers->AddComponent<TitleAutomation>();
    title->m_Loader = AddLoadingDimmer();
    Zanel::Analytics::EnsureAnalytics();

    std::shared_ptr<engine::Material> background = BuildBackdrop(d);
    const Fighter fighters[2] = {BuildFighter(0, d), BuildFighter(1, d)};

    engine::GameObject* canvasGo = engine::ui::CreateCanvas("TitleCanvas", d.order);
    engine::Transform* canvas = canvasGo->transform();
    Picture("Logo", canvas, {0.5f, 1}, {0, -60}, {212, 106}, "title_logo");

    // Top corners: store and (later) ranking on the left; mute and log-in on the right.
    engine::ui::Button* store = RoundButton("StoreButton", canvas, {0, 1}, {8, -8}, 38, "button_round", "icon_store");
    store->onClick.Add([title] { title->ShowStore(true); });
    driver->AddButton("store", store);
    engine::ui::Button* ranking =
        RoundButton("RankingButton", canvas, {0, 1}, {8, -52}, 38, "button_round", "icon_leaderboard");
    ranking->onClick.Add([title] { title->TryShowLeaderboard(); });
    // Greyed out for a player who is not of age: no account, no board.
    ranking->gameObject()->AddComponent<DeviceScale>()->ObjectsHide.push_back(ranking->gameObject());
    driver->AddButton("ranking", ranking);

    engine::ui::Button* mute = RoundButton("MuteButton", canvas, {1, 1}, {-8, -8}, 38, "Btn_MusicNSounds", "");
    title->m_AudioBtn = mute->gameObject()->GetComponent<engine::ui::Image>();
    mute->onClick.Add([title] { title->MuteUnmute(); });
    driver->AddButton("mute", mute);
    engine::ui::Button* login = RoundButton("LogInButton", canvas, {1, 1}, {-8, -52}, 38, "button_round", "icon_login");
    login->onClick.Add([title] { title->CheckLogin(); });
    title->m_Btn_LogIn = login;
    driver->AddButton("login", login);

    // The fighters' buttons: over each luchador on the ring.
    engine::GameObject* pickers = engine::ui::CreateUIObject("Characters", canvas);
    Rect(pickers)->Stretch();
    std::array<engine::ui::Button*, 2> characterButtons{};
    std::array<engine::ui::Animator*, 2> selected{};
    for (int k = 0; k < 2; ++k) {
        const float x = k == 0 ? -68.0f : 68.0f;
        engine::GameObject* go = Anchored("Character" + std::to_string(k), pickers->transform(), {0.5f, 1},
                                          {0.5f, 0.5f}, {x, d.characterButtonY}, d.characterButtonSize);
        auto* hit = go->AddComponent<engine::ui::Image>();
        hit->color = {1, 1, 1, 0};
        auto* button = go->AddComponent<engine::ui::Button>();
        button->transition = engine::ui::Selectable::Transition::None;
        characterButtons[static_cast<size_t>(k)] = button;
        // "Selected": the chosen luchador steps forward, the other steps back.
        auto* anim = go->AddComponent<engine::ui::Animator>();
        anim->AddState("On", d.selectTime, engine::ui::Ease::OutBack).Scale(fighters[k].root, d.selectedScale);
        anim->AddState("Off", d.selectTime).Scale(fighters[k].root, d.otherScale);
        anim->AddBool("Selected", "On", "Off", k == 0);
        selected[static_cast<size_t>(k)] = anim;
        driver->AddButton("character" + std::to_string(k), button);
    }

    // The heading, the strip of cards and its swipe hints.
    engine::GameObject* heading = Anchored("Heading", canvas, {0.5f, 1}, {0.5f, 0.5f}, {0, -350}, {236, 30});
    auto* ribbon = heading->AddComponent<engine::ui::Image>();
    ribbon->sprite = Art("panel_header");
    ribbon->type = engine::ui::Image::Type::Sliced;
    ribbon->raycastTarget = false;
    engine::ui::Text* headingText =
        Caption("Text", heading->transform(), {0, 2}, {220, 28}, Tr("ChooseCharacter", 0, "CHOOSE YOUR FIGHTER"), 13);

    engine::GameObject* strip = Anchored("CharacterStrip", canvas, {0.5f, 1}, {0.5f, 0.5f}, {0, d.stripY},
                                         {320, d.stripHeight});
    auto* stripHit = strip->AddComponent<engine::ui::Image>();
    stripHit->color = {1, 1, 1, 0};  // takes the presses of the whole strip
    engine::GameObject* content = Anchored("Content", strip->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0},
                                           {320 + d.cardStep, d.stripHeight});
    auto* scroll = strip->AddComponent<engine::ui::ScrollRect>();
    scroll->content = Rect(content);
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    const Card cards[2] = {BuildCard(0, content->transform(), d), BuildCard(1, content->transform(), d)};
    // The arrows step the strip; the one pointing past the end is hidden.
    engine::ui::Button* stepLeft = RoundButton("SwipeLeft", canvas, {0.5f, 1}, {-146, d.stripY}, 46, "", "icon_back");
    engine::ui::Button* stepRight = RoundButton("SwipeRight", canvas, {0.5f, 1}, {146, d.stripY}, 46, "", "icon_next");
    for (engine::ui::Button* arrow : {stepLeft, stepRight}) {
        // Only the glyph shows; the round hit area is a little larger than it.
        arrow->gameObject()->GetComponent<engine::ui::Image>()->color = {1, 1, 1, 0};
        Rect(arrow->gameObject())->SetPivot({0.5f, 0.5f});
    }
    driver->AddButton("stepLeft", stepLeft);
    driver->AddButton("stepRight", stepRight);

    // Choose, then play (with the way back).
    engine::ui::Image* chooseImage = nullptr;
    engine::ui::Text* chooseText = nullptr;
    engine::ui::Button* choose = PlateButton("ChooseButton", canvas, {0, d.buttonY}, {168, 44}, "button_yellow",
                                             Tr("ChooseButton", 0, "CHOOSE"), &chooseImage, &chooseText);
    engine::ui::Image* playImage = nullptr;
    engine::ui::Text* playText = nullptr;
    engine::ui::Button* play = PlateButton("PlayButton", canvas, {14, d.buttonY}, {168, 44}, "button_green",
                                           Tr("PlayButton", 0, "PLAY!"), &playImage, &playText);
    engine::ui::Button* cancel =
        RoundButton("CancelButton", canvas, {0.5f, 1}, {-104, d.buttonY + 19}, 38, "button_round", "icon_back");
    play->onClick.Add([title] { title->GoToGameplay(); });
    driver->AddButton("choose", choose);
    driver->AddButton("play", play);
    driver->AddButton("cancel", cancel);

    // The three languages along the bottom.
    const char* flags[3] = {"flag_en", "flag_es", "flag_fr"};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = Anchored("Language" + std::to_string(i), canvas, {0.5f, 0}, {0.5f, 0},
                                          {static_cast<float>(i - 1) * 44.0f, 6}, {36, 24});
        auto* img = go->AddComponent<engine::ui::Image>();
        img->sprite = Art(flags[i]);
        img->preserveAspect = true;
        auto* button = go->AddComponent<engine::ui::Button>();
        button->targetGraphic = img;
        button->onClick.Add([title, i] { title->ChangeLanguage(i); });
        driver->AddButton("language" + std::to_string(i), button);
    }

    // The store panel over everything but the fade.
    engine::GameObject* storeCanvas = engine::ui::CreateCanvas("StoreCanvas", d.storeOrder);
    BuildStorePanel(storeCanvas->transform());

    // The ranking over the store, from its corner button.
    engine::GameObject* rankingCanvas = engine::ui::CreateCanvas("RankingCanvas", d.storeOrder + 1);
    RankingPanel rankingPanel = BuildRankingPanel(rankingCanvas->transform());
    title->Leaderboard = rankingPanel.root;
    rankingPanel.close->onClick.Clear();
    rankingPanel.close->onClick.Add([title] { title->HideLeaderboard(); });

    // The panel, then the strip, then the fighters' buttons: their start-ups
    // run in that order (the strip hands the panel its selection).
    auto* panel = canvasGo->AddComponent<ChooseYourCharacter>();
    for (int k = 0; k < 2; ++k) {
        panel->m_LuchadorIcon.push_back(cards[k].icon);
        panel->m_LuchadorBG.push_back(cards[k].bg);
        panel->m_LuchadorImage.push_back(cards[k].picture);
        panel->m_Luchadores.push_back(fighters[k].anim);
    }
    panel->m_ChooseCharacterButton = choose;
    panel->m_ChooseCharacterImage = chooseImage;
    panel->m_ChooseCharacterText = chooseText;
    panel->m_PlayButton = play;
    panel->m_PlayImage = playImage;
    panel->m_PlayText = playText;
    panel->m_CancelButton = cancel;
    panel->m_Heading = headingText;
    panel->m_HeadingChoosing = headingText->text;
    panel->m_HeadingReady = Tr("ReadyToFight", 0, "READY TO FIGHT!");
    choose->onClick.Add([panel] { panel->OnChoose(); });
    cancel->onClick.Add([panel] { panel->OnCancel(); });

    auto* slider = strip->AddComponent<SliderConversor>();
    slider->m_Slider = scroll;
    slider->m_Background = background;
    slider->m_Container = Rect(content);
    slider->m_Icon0 = cards[0].rect;
    slider->m_Icon1 = cards[1].rect;
    slider->m_BorderSeparation = d.cardBorder;
    slider->m_BaseIconSeparation = d.cardStep;
    slider->m_ImageSize = d.cardWidth;
    slider->m_ChooseCharacters = panel;
    // Choosing a character stores its colour index ("PlayerColor").
    slider->m_LoaderColor = strip->AddComponent<LoaderColor>();
    choose->onClick.Add([slider] { slider->SetColorPref(); });
    driver->m_Panel = panel;
    driver->m_Slider = slider;

    std::array<ChooseCharacter*, 2> characterPickers{};
    for (int k = 0; k < 2; ++k) {
        engine::ui::Button* button = characterButtons[static_cast<size_t>(k)];
        auto* picker = button->gameObject()->AddComponent<ChooseCharacter>();
        picker->CharacterNumber = k;
        picker->m_ChooseCharacters = panel;
        picker->Kesto_Anim = selected[0];
        picker->Lumbo_Anim = selected[1];
        picker->m_Slider = slider;
        button->onClick.Add([picker] { picker->CheckCharacter(); });
        characterPickers[static_cast<size_t>(k)] = picker;
    }
    auto* arrows = strip->AddComponent<StripArrows>();
    arrows->m_Slider = slider;
    arrows->m_Back = stepLeft;
    arrows->m_Next = stepRight;
    // A step is a tap on the neighbouring character: the strip, the choice and the fighters move together.
    stepLeft->onClick.Add([slider, characterPickers] {
        if (slider->m_CurrentID > 0) characterPickers[static_cast<size_t>(slider->m_CurrentID - 1)]->CheckCharacter();
    });
    stepRight->onClick.Add([slider, characterPickers] {
        if (slider->m_CurrentID + 1 < static_cast<int>(characterPickers.size()))
            characterPickers[static_cast<size_t>(slider->m_CurrentID + 1)]->CheckCharacter();
    });

    // The settings over the store and the ranking; its gear under the log-in button.
    engine::GameObject* settingsCanvas = engine::ui::CreateCanvas("SettingsCanvas", d.storeOrder + 2);
    SettingsMenu* settings = BuildSettingsPanel(settingsCanvas->transform());
    engine::ui::Button* gear = BuildSettingsButton(canvas, {1, 1}, {-8, -96}, 38, settings);
    driver->AddButton("settings", gear);
    settings->m_OnLanguage = [title](int id) { title->ChangeLanguage(id); };
    settings->m_CanLink = [title] { return title->m_IsAnonAuth && title->m_IsAnonAuth(); };
    settings->m_OnLink = [title] { title->CheckLogin(); };

    // The log-in pop-up over everything: a signed-in guest may link a Facebook account.
    Zanel::Auth::LogInPopup* popup = Zanel::Auth::LogInPopup::Build(canvas);
    title->m_Popup_LogIn = popup->m_RootObj;
    title->m_IsAnonAuth = [] {
        const Zanel::Auth::AuthSystem* auth = Zanel::Auth::AuthSystem::Instance();
        return auth && auth->IsAnonAuth() && auth->IsFirebaseLoggedIn() && !auth->IsOffline();
    };
    title->m_SubscribePopupClosed = [popup](std::function<void()> fn) { popup->SetOnDismissed(std::move(fn)); };
    Zanel::Auth::StoreNoticePopup::Build();

    // "Quit the game?", which Escape asks when nothing else is open.
    engine::GameObject* quitCanvas = engine::ui::CreateCanvas("QuitCanvas", d.storeOrder + 3);
    engine::GameObject* quit = engine::ui::CreateUIObject("QuitPopup", quitCanvas->transform());
    Rect(quit)->Stretch();
    storeui::Blocker("Backdrop", quit->transform(), {0.03f, 0.02f, 0.07f, 0.6f});
    engine::Transform* ask = storeui::Panel("Card", quit->transform(), {0, 0}, {240, 150}, "panel")->transform();
    storeui::Label("Question", ask, {0, 28}, {210, 50}, Tr("QuitConfirm", 0, "Quit the game?"), 16, storeui::kInk);
    engine::ui::Button* quitYes = storeui::TextButton("Yes", ask, {52, -38}, {92, 34}, "button_red", Tr("Yes", 0, "YES"), 14);
    engine::ui::Button* quitNo = storeui::TextButton("No", ask, {-52, -38}, {92, 34}, "button_grey", Tr("No", 0, "NO"), 14);
    quitYes->onClick.Add([] {
        if (engine::Runtime* rt = engine::Runtime::Current()) rt->RequestQuit();
    });
    quitNo->onClick.Add([quit] { quit->SetActive(false); });
    driver->AddButton("quitYes", quitYes);
    driver->AddButton("quitNo", quitNo);
    quit->SetActive(false);

    // Escape closes the top-most layer; with none open it asks to quit.
    auto* keys = managers->AddComponent<KeyShortcuts>();
    keys->m_Escape = {
        [] { return modalkeys::Cancel(); },
        [quit] {
            if (!quit->activeSelf()) return false;
            quit->SetActive(false);
            return true;
        },
        [popup] { return ClosePopup(popup); },
        [settings] { return settings->Back(); },
        [title] {
            if (!title->Leaderboard || !title->Leaderboard->activeInHierarchy()) return false;
            title->HideLeaderboard();
            return true;
        },
        [title] {
            StoreManager* store = StoreManager::Instance();
            return store && store->Back([title] { title->ShowStore(false); });
        },
        [quit, title] {
            // Not once the title is fading out towards the map.
            if (!title->m_InputAllowed || (title->m_Loader && title->m_Loader->m_FadingOut)) return false;
            quit->SetActive(true);
            return true;
        }};
    keys->m_Return = {[] { return modalkeys::Confirm(); }};
}

}  // namespace scenes
