// The match HUD's layers. Canvas values are in base units (320 x 568); a
// position is from the parent's centre unless a function anchors it.
#include "game/scenes/GameplayHud.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/flow/HudManager.h"
#include "game/flow/SceneSelector.h"
#include "game/hud/ConsumablePowerupButton.h"
#include "game/hud/ConsumablePowerupElement.h"
#include "game/hud/ConsumablePowerupManager.h"
#include "game/hud/HudAutomation.h"
#include "game/hud/OverlaySlide.h"
#include "game/presentation/GameOverCamerasManager.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/ImageShake.h"
#include "game/scenes/GameplayBuild.h"
#include "game/scenes/RankingPanel.h"
#include "game/ui/FadeAwayText.h"
#include "game/scenes/ModalKeys.h"
#include "game/scenes/SettingsPanel.h"
#include "game/flow/KeyShortcuts.h"
#include "game/flow/SettingsMenu.h"
#include "game/scenes/StorePanel.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUi.h"
#include "game/store/videoads_button.h"
#include "game/ui/MaskOpenAndClose.h"

namespace scenes {

namespace {

using namespace storeui;
using engine::Color;
using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

// Sorting orders of the HUD's layers: over the main HUD (10), under the
// house adverts (950) and the loading fade (1000).
constexpr int kVersusOrder = 20;
// A layer made by MakeCams takes two orders, the dimmer's and the overlay's one above it: versus
// uses 20 and 21, game over 40 and 41, the pop-up 44 and 45. Leave room for both when changing
// these.
constexpr int kPauseOrder = 30;
constexpr int kGameOverOrder = 40;
constexpr int kPopupOrder = 44;
constexpr int kTutorialOrder = 50;
// The reward toast uses the next order up, 61, so nothing else may take that number.
constexpr int kNoVideoOrder = 60;
constexpr int kFlashOrder = 70;
constexpr int kDragOrder = 80;

// Transparent at first. Whether the dimmer takes presses depends on its raycastTarget, not on this
// alpha.
constexpr Color kDim{0.05f, 0.02f, 0.10f, 0};
constexpr Color kCream{1.0f, 0.96f, 0.86f, 1};
// The canvas base width: the distance given to sliding overlays and the width of the champion
// fight's band.
constexpr float kWidth = 320;

// Set only while BuildHudObjects runs and cleared at its end. Code that runs later, such as a
// click handler, must not count on it.
const GlobalResources* g_Gr = nullptr;

// Looks in the global atlases first and falls back to storeui's own lookup, also when there is no
// GlobalResources at all.
const engine::Sprite* Art(std::string_view name) {
    const engine::Sprite* s = g_Gr ? g_Gr->GetSprite(name) : nullptr;
    return s ? s : Sprite(name);
}

// An image of any global atlas, centred at `pos`, taking no presses.
engine::ui::Image* Picture(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                           std::string_view sprite, bool preserveAspect = true) {
    // Panel gets no sprite name, because the picture has to come from Art, which also searches the
    // global atlases.
    engine::ui::Image* img = Panel(name, parent, pos, size, "");
    img->sprite = Art(sprite);
    // Art with a nine-slice border is stretched by its middle so that its corners keep their
    // shape; other art stays a simple image.
    if (img->sprite && img->sprite->hasBorder()) img->type = engine::ui::Image::Type::Sliced;
    img->preserveAspect = preserveAspect;
    img->raycastTarget = false;
    return img;
}

// A UI object anchored (and pivoted) at `anchor` of its parent.
engine::GameObject* Anchored(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                             Vector2 size) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    RectTransform* rt = Rect(go);
    // Equal anchors make the size delta the real size, and the matching pivot makes pos the offset
    // from that corner or edge of the parent.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

// Returns the same text so that it can wrap a Label call. Each call adds another Outline
// component, so use it once per text.
engine::ui::Text* Outlined(engine::ui::Text* t) {
    t->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = kInk;
    return t;
}

// For sentences in a fixed box; the short labels and numbers are left as Label makes them.
engine::ui::Text* Wrapped(engine::ui::Text* t) {
    t->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
    return t;
}

// A round button with an icon.
engine::ui::Button* IconButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                               float size, std::string_view background, std::string_view icon) {
    engine::GameObject* go = Anchored(name, parent, anchor, pos, {size, size});
    auto* bg = go->AddComponent<engine::ui::Image>();
    bg->sprite = Art(background);
    bg->preserveAspect = true;
    auto* button = go->AddComponent<engine::ui::Button>();
    // The icon takes no presses, so they reach the background, which is the button's target. At
    // 55% a button of 30 gets an icon of 16.5; an empty name makes no icon child.
    if (!icon.empty()) Picture("Icon", go->transform(), {0, 0}, {size * 0.55f, size * 0.55f}, icon);
    return button;
}

engine::Transform* Stretched(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    Rect(go)->Stretch();
    return go->transform();
}

// These return null when the component is missing, and callers use the result unchecked, so pass
// only objects made by CreateCanvas.
engine::ui::Canvas* CanvasOf(engine::GameObject* go) { return go->GetComponent<engine::ui::Canvas>(); }
engine::ui::GraphicRaycaster* RaycasterOf(engine::GameObject* go) { return go->GetComponent<engine::ui::GraphicRaycaster>(); }

// Stops drawing and presses but leaves the object active, so components on it keep running. To
// show the layer again both the canvas and its raycaster must be enabled.
void Hide(engine::GameObject* canvas) {
    CanvasOf(canvas)->SetEnabled(false);
    RaycasterOf(canvas)->SetEnabled(false);
}

// World ids start at 0 but are shown from 1: id 2 reads as world 3, followed by the title of entry
// 2. Without a SceneSelector the first world is used.
std::string WorldName() {
    const SceneSelector* s = SceneSelector::Instance();
    const int world = s ? s->m_CampaignID : 0;
    return Tr("World", 0, "WORLD ", true) + std::to_string(world + 1) + " - " +
           Tr("CampaignTitle", world, "");
}

// What a layer builder needs after MakeCams: the manager to hand to the HUD and the parent for its
// own widgets.
struct Cams {
    GameOverCamerasManager* cams = nullptr;
    engine::Transform* content = nullptr;  // what the overlay shows
};

// A GameOverCamerasManager with its two layers (dimmer under the overlay),
// its rig and target. `blocking`: the dimmer takes every press while shown.
Cams MakeCams(const std::string& name, engine::Transform* root, int order, bool blocking, bool slide) {
    Cams out;
    engine::GameObject* dimmer = engine::ui::CreateCanvas(name + "Dimmer", order);
    engine::ui::Image* dim = Blocker("Dimmer", dimmer->transform(), kDim);
    // With blocking off, presses pass through the dimmer to the layers below, as in the versus
    // screen, which is shown over the running HUD.
    dim->raycastTarget = blocking;
    engine::GameObject* overlay = engine::ui::CreateCanvas(name, order + 1);
    out.content = Stretched("Content", overlay->transform());

    engine::GameObject* rig = engine::GameObject::Create(name + "Camera", root);
    engine::GameObject* target = engine::GameObject::Create(name + "Target", root);
    // The rig and its target are separate objects under the root, and this puts the target one
    // unit to the right of the world's origin.
    target->transform()->SetPosition({1, 0, 0});

    auto* cams = rig->AddComponent<GameOverCamerasManager>();
    cams->m_GameOverCanvas = CanvasOf(overlay);
    cams->m_GameOverDimmerCanvas = CanvasOf(dimmer);
    cams->m_GameOverRaycaster = RaycasterOf(overlay);
    cams->m_GameOverDimmerRaycaster = RaycasterOf(dimmer);
    cams->m_CamPosition = rig->transform();
    cams->m_CamTarget = target->transform();
    cams->m_Dimmer = dim;
    // The slide is given both the rig and the content, so the overlay can move with the rig; the
    // versus layer goes without it.
    if (slide) {
        auto* s = rig->AddComponent<OverlaySlide>();
        s->m_Rig = rig->transform();
        s->m_Content = Rect(out.content->gameObject());
        s->m_Width = kWidth;
    }
    // Both layers start hidden, so building the scene shows none of these screens.
    Hide(dimmer);
    Hide(overlay);
    out.cams = cams;
    return out;
}

// A full-size layer that can be faded as one. It is left visible here; callers that stack several
// groups have to hide them themselves.
engine::ui::CanvasGroup* Group(const std::string& name, engine::Transform* parent) {
    engine::Transform* t = Stretched(name, parent);
    return t->gameObject()->AddComponent<engine::ui::CanvasGroup>();
}

// A label over a value in a cream pill: the end screens' score and coins.
engine::ui::Text* Stat(const std::string& name, engine::Transform* parent, Vector2 pos, const std::string& caption,
                       std::string_view icon) {
    engine::ui::Image* pill = Panel(name, parent, pos, {120, 50}, "panel_dark");
    pill->raycastTarget = false;
    Label("Caption", pill->transform(), {0, 12}, {116, 16}, caption, 9, {0.85f, 0.8f, 0.95f, 1});
    if (!icon.empty()) Picture("Icon", pill->transform(), {-40, -8}, {18, 18}, icon);
    // The value moves 8 units to the right when there is an icon at -40, and is centred when there
    // is none.
    return Outlined(Label("Value", pill->transform(), {icon.empty() ? 0.0f : 8.0f, -8}, {96, 24}, "0", 17, kGold));
}

// Passed through all the layer builders. hud and driver must be set before the first of them runs;
// root may be null.
struct Built {
    HudManager* hud = nullptr;
    HudAutomation* driver = nullptr;
    engine::Transform* root = nullptr;
};

// Fills the canvas that may already hold the bars and counters. Its buttons call HudManager
// through a captured plain pointer, so the manager has to outlive them.
void BuildMainLayer(Built& b, engine::GameObject* canvasGo) {
    HudManager* hud = b.hud;
    engine::Transform* canvas = canvasGo->transform();
    hud->m_MainHudCanvas = CanvasOf(canvasGo);
    hud->m_MainHudRaycaster = RaycasterOf(canvasGo);

    // "ROUND" and the number, over the bars.
    engine::GameObject* round = Anchored("Round", canvas, {0.5f, 1}, {0, -2}, {120, 16});
    // The word spans -61 to -1 and is right-aligned, the number spans 1 to 61 and is left-aligned.
    // They meet at the centre whatever the length of the translation or the number.
    engine::ui::Text* word = Outlined(Label("Label", round->transform(), {-31, 0}, {60, 16}, Tr("Round", 0, "ROUND"), 12,
                                            {1, 0.85f, 0.2f, 1}));
    word->alignment = TextAnchor::MiddleRight;
    hud->m_Rounds = Outlined(Label("Number", round->transform(), {31, 0}, {60, 16}, "1", 12, {1, 0.85f, 0.2f, 1}));
    hud->m_Rounds->alignment = TextAnchor::MiddleLeft;
    hud->m_ScoreText =
        Outlined(Label("Score", Anchored("ScoreBox", canvas, {0.5f, 1}, {0, -42}, {90, 14})->transform(), {0, 0},
                       {90, 14}, "0", 11));

    // Left: pause and the rewarded video; right: mute and the coins.
    engine::ui::Button* pause = IconButton("PauseButton", canvas, {0, 1}, {6, -100}, 30, "button_round", "icon_pause");
    pause->onClick.Add([hud] { hud->PauseGame(); });
    b.driver->AddButton("pause", pause);

    engine::GameObject* videoGo = Anchored("VideoButton", canvas, {0, 1}, {40, -103}, {52, 24});
    auto* videoBg = videoGo->AddComponent<engine::ui::Image>();
    videoBg->sprite = Art("button_green");
    videoBg->type = engine::ui::Image::Type::Sliced;
    auto* video = videoGo->AddComponent<engine::ui::Button>();
    Picture("Icon", videoGo->transform(), {-11, 0}, {18, 18}, "icon_video");
    Outlined(Label("Plus", videoGo->transform(), {11, 0}, {24, 20}, "+3", 12, kGold));
    // The component is told which button it looks after; the watch button of the game-over pop-up
    // gets one as well.
    video->gameObject()->AddComponent<videoads_button>()->m_Button = video;
    video->onClick.Add([hud] { hud->RewardVideoClick(); });
    b.driver->AddButton("video", video);

    engine::ui::Button* mute = IconButton("MuteButton", canvas, {1, 1}, {-6, -100}, 30, "Btn_MusicNSounds", "");
    // The mute button has no icon child, so its background is the picture, and the HUD gets that
    // image.
    hud->m_AudioBtn = mute->gameObject()->GetComponent<engine::ui::Image>();
    mute->onClick.Add([hud] { hud->MuteUnmute(); });
    b.driver->AddButton("mute", mute);

    engine::GameObject* coinsGo = Anchored("CoinsButton", canvas, {1, 1}, {-42, -103}, {62, 24});
    auto* coinsBg = coinsGo->AddComponent<engine::ui::Image>();
    coinsBg->sprite = Art("pill");
    coinsBg->type = engine::ui::Image::Type::Sliced;
    coinsBg->color = {1, 1, 1, 0.92f};
    auto* coins = coinsGo->AddComponent<engine::ui::Button>();
    Picture("Coin", coinsGo->transform(), {-20, 0}, {18, 18}, "icon_coin");
    engine::ui::Text* money = Outlined(Label("Coins", coinsGo->transform(), {9, 0}, {40, 22}, "0", 13, kGold));
    // m_MoneyCounters and m_PointsText are filled in step, one entry each per screen: 0 is the
    // main HUD, 1 the pause menu, 2 the lost screen, 3 the won screen. Adding to one list without
    // the other shifts the pairs.
    hud->m_MoneyCounters.push_back(money);
    hud->m_PointsText.push_back(hud->m_ScoreText);
    coins->onClick.Add([hud] { hud->OpenStore(); });
    // Role names are not unique: the pause menu registers its store button under this name too,
    // and the end screens repeat some of the pause menu's roles.
    b.driver->AddButton("openStore", coins);

    // The timed power-up period, under the pause button while it runs.
    engine::GameObject* badge = Anchored("TimedPowerups", canvas, {0, 1}, {6, -134}, {92, 26});
    auto* badgeBg = badge->AddComponent<engine::ui::Image>();
    badgeBg->sprite = Art("panel_dark");
    badgeBg->type = engine::ui::Image::Type::Sliced;
    badgeBg->raycastTarget = false;
    Label("Title", badge->transform(), {0, 6}, {90, 10}, Tr("PowerupsActive", 0, "POWER-UPS ACTIVE"), 7, kGold);
    hud->m_FbPowerups_TimeRemaining.push_back(
        Outlined(Label("Time", badge->transform(), {0, -5}, {90, 12}, "00:00:00", 10)));
    hud->m_TimedPeriodBadge = badge;
    // Starts switched off as a whole object, so the panel, title and time appear together when the
    // HUD turns it on.
    badge->SetActive(false);

    // The four stock buttons under the board.
    engine::GameObject* managerGo = engine::GameObject::Create("ConsumablePowerups", b.root);
    // The manager lives on an object under the scene root, not on the canvas; it reaches the
    // buttons through m_ButtonsForConsumables.
    auto* manager = managerGo->AddComponent<ConsumablePowerupManager>();
    // 176 is four steps of 44. The buttons start at 4, 48, 92 and 136 and are 36 wide, so the last
    // ends at 172 with the same margin of 4 as on the left.
    engine::GameObject* row = Anchored("Consumables", canvas, {0.5f, 0}, {0, 2}, {176, 36});
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* go =
            Anchored("Consumable" + std::to_string(i), row->transform(), {0, 0}, {4.0f + 44.0f * static_cast<float>(i), 0},
                     {36, 36});
        auto* bg = go->AddComponent<engine::ui::Image>();
        bg->sprite = Art("consumable_button");
        bg->preserveAspect = true;
        auto* button = go->AddComponent<engine::ui::Button>();
        // The background and icon carry the stock tint; the control itself adds none.
        button->transition = engine::ui::Selectable::Transition::None;
        auto* stock = go->AddComponent<ConsumablePowerupButton>();
        // The id equals the button's place in m_ButtonsForConsumables, because the loop pushes
        // them in the same order. Keep the two together when adding a power-up.
        stock->m_PowerupID = i;
        stock->m_Button = button;
        stock->m_ButtonBackground = bg;
        stock->m_ButtonIcon = Picture("Icon", go->transform(), {0, 2}, {27, 27}, "");
        stock->m_IconWhenLocked = Art("powerup_locked");
        engine::ui::Image* pill = Picture("Count", go->transform(), {12, 13}, {18, 12}, "counter_bg", false);
        stock->m_ShowStock = Outlined(Label("Number", pill->transform(), {0, 0}, {18, 12}, "", 9));
        // The stock is read at the time of the click. A click counts only when none is left; with
        // stock in hand it does nothing here.
        button->onClick.Add([stock] {
            if (stock->m_Stock <= 0) stock->IsClicked();
        });
        manager->m_ButtonsForConsumables.push_back(stock);
    }

    // The carried picture, over everything of the match.
    engine::GameObject* dragCanvas = engine::ui::CreateCanvas("ConsumableDrag", kDragOrder);
    // This canvas lies over the whole match, so its raycaster is off to let presses through to the
    // board and buttons.
    RaycasterOf(dragCanvas)->SetEnabled(false);
    engine::GameObject* carried = Anchored("Carried", dragCanvas->transform(), {0, 0}, {-200, -200}, {44, 44});
    auto* carriedImage = carried->AddComponent<engine::ui::Image>();
    carriedImage->preserveAspect = true;
    carriedImage->raycastTarget = false;
    // Only the image is off. The object stays active, parked outside the canvas, so its component
    // can run before anything is carried.
    carriedImage->SetEnabled(false);
    // Changed from the corner pivot that Anchored sets, so that a position counted from the
    // canvas's bottom left is the middle of the picture.
    Rect(carried)->SetPivot({0.5f, 0.5f});
    auto* element = carried->AddComponent<ConsumablePowerupElement>();
    element->m_SpriteRenderer = carriedImage;
    element->m_Transform = Rect(carried);
    manager->m_Consumable = element;
}

// Puts the menu, store, ranking, settings and give-up question in one container. They are
// siblings, so the ones built later lie over the earlier ones; moving a block changes what covers
// what.
void BuildPauseLayer(Built& b) {
    HudManager* hud = b.hud;
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("PauseHUD", kPauseOrder);
    hud->m_PauseHudCanvas = CanvasOf(canvasGo);
    hud->m_PauseHudRaycaster = RaycasterOf(canvasGo);
    engine::Transform* container = Stretched("PauseCanvasStore", canvasGo->transform());
    hud->PauseCanvasStore = container->gameObject();

    engine::Transform* menu = Stretched("Menu", container);
    hud->m_PauseMenu = menu->gameObject();
    Blocker("Backdrop", menu, {0.03f, 0.02f, 0.07f, 0.7f});
    engine::Transform* card = Panel("Card", menu, {0, 10}, {250, 360}, "panel")->transform();
    engine::ui::Image* header = Panel("Header", card, {0, 172}, {180, 40}, "panel_header");
    header->raycastTarget = false;
    Outlined(Label("Title", header->transform(), {0, 1}, {180, 40}, Tr("Pause", 0, "PAUSE"), 20));
    Label("World", card, {0, 136}, {230, 16}, WorldName(), 11, kSoftInk);

    engine::ui::Image* pill = Panel("Coins", card, {0, 110}, {110, 26}, "pill", {1, 1, 1, 0.9f});
    pill->raycastTarget = false;
    Picture("Coin", pill->transform(), {-38, 0}, {20, 20}, "icon_coin");
    hud->m_MoneyCounters.push_back(Outlined(Label("Value", pill->transform(), {10, 0}, {80, 24}, "0", 15, kGold)));
    // The pause menu shows no score. The null keeps both lists the same length, so code that walks
    // m_PointsText has to skip empty entries.
    hud->m_PointsText.push_back(nullptr);

    // name is both the object's name and what picks the action below; key and fallback give the
    // caption; role is the name given to the driver.
    struct Row {
        const char* name;
        const char* key;
        const char* fallback;
        const char* sprite;
        const char* role;
    };
    const Row rows[] = {{"Resume", "Resume", "RESUME", "button_green", "continue"},
                        {"Store", "Store", "STORE", "button_yellow", "openStore"},
                        {"Restart", "Restart", "RESTART", "button_blue", "restart"},
                        {"Map", "Campaign", "MAP", "button_blue", "backToCampaign"},
                        {"Menu", "MainMenu", "MENU", "button_blue", "backToMenu"},
                        {"GiveUp", "GiveUp", "GIVE UP", "button_red", "giveUp"}};
    // Buttons are 34 high and 42 apart, which leaves gaps of 8. Six rows go from 66 down to -144,
    // so the last ends at -161, inside the card's lower edge at -180. A seventh would not fit.
    float y = 66;
    for (const Row& r : rows) {
        engine::ui::Button* button = TextButton(r.name, card, {0, y}, {170, 34}, r.sprite, Tr(r.key, 0, r.fallback), 14);
        b.driver->AddButton(r.role, button);
        // Made a std::string so that the comparisons below test the text and not the pointer. A
        // row whose name matches none of them gets a button that does nothing.
        const std::string n = r.name;
        if (n == "Resume") button->onClick.Add([hud] { hud->ContinueGame(); });
        if (n == "Store") button->onClick.Add([hud] { hud->OpenStoreFromPause(); });
        if (n == "Restart") button->onClick.Add([hud] { hud->Restart(); });
        if (n == "Map") button->onClick.Add([hud] { hud->BackToCampaign(); });
        if (n == "Menu") button->onClick.Add([hud] { hud->BackToMenu(); });
        if (n == "GiveUp") button->onClick.Add([hud] { hud->AskGiveUp(); });
        y -= 42;
    }

    // The store, over the menu.
    StorePanel store = BuildStorePanel(container);
    hud->m_Store = store.store;
    // Drops the panel's own close action, so that closing goes through the HUD alone. Clearing
    // after the Add would remove the HUD's action as well.
    store.close->onClick.Clear();
    store.close->onClick.Add([hud] { hud->StoreCloseButton(); });
    b.driver->AddButton("closeStore", store.close);

    // The ranking, from the menu's corner button, over the menu.
    RankingPanel ranking = BuildRankingPanel(container);
    hud->Leaderboard = ranking.root;
    engine::ui::Button* rankingButton = BuildRankingButton(card, 96, 110, 32, nullptr);
    // As with the store, the button's built-in action is replaced, because it is the HUD that
    // opens the ranking.
    rankingButton->onClick.Clear();
    rankingButton->onClick.Add([hud] { hud->ShowLeaderboard(); });
    b.driver->AddButton("ranking", rankingButton);

    // The settings, from the gear in the menu's other corner.
    SettingsMenu* settings = BuildSettingsPanel(container);
    b.driver->AddButton("settings", BuildSettingsButton(card, {0.5f, 0.5f}, {-96, 110}, 32, settings));
    // The order matters: the pause is left first, then the first phase is chosen, and only then is
    // the tutorial shown, so it opens on phase 0.
    settings->m_OnTutorial = [hud] {
        hud->ContinueGame();
        hud->GoToTutoPhase(0);
        hud->DisplayTuto();
    };
    Zanel::Auth::LogInPopup* logIn = WireGuestLink(settings, container);
    // Tried from the top layer down, stopping at the first that returns true: an open modal, the
    // log-in pop-up, then the settings. One press therefore closes one thing, and false means
    // there was nothing to close.
    hud->m_EscapeFirst = [settings, logIn] { return modalkeys::Cancel() || ClosePopup(logIn) || settings->Back(); };
    // Enter confirms the test account's form a link from here opens; Escape stays the HUD's.
    hud->gameObject()->AddComponent<KeyShortcuts>()->m_Return = {[] { return modalkeys::Confirm(); }};

    // "Give up?" over the menu.
    engine::Transform* popup = Stretched("GiveUpPopup", container);
    hud->m_GiveUpPopup = popup->gameObject();
    Blocker("Backdrop", popup, {0.03f, 0.02f, 0.07f, 0.6f});
    engine::Transform* ask = Panel("Card", popup, {0, 0}, {240, 160}, "panel")->transform();
    Wrapped(Label("Question", ask, {0, 30}, {210, 60},
                  Tr("GiveUpConfirm", 0, "Give up this fight? The round counts as lost."), 14, kInk));
    engine::ui::Button* yes = TextButton("Yes", ask, {52, -44}, {92, 34}, "button_red", Tr("Yes", 0, "YES"), 14);
    engine::ui::Button* no = TextButton("No", ask, {-52, -44}, {92, 34}, "button_grey", Tr("No", 0, "NO"), 14);
    yes->onClick.Add([hud] { hud->ExitGamePause(); });
    no->onClick.Add([hud] { hud->CancelGiveUp(); });
    b.driver->AddButton("giveUp", yes);
    // The question has its own switch inside the container, so opening the pause menu does not
    // bring it up.
    popup->gameObject()->SetActive(false);

    // The layer is off in two ways, the inactive container and the hidden canvas. Both have to be
    // undone before the menu can be seen and pressed.
    container->gameObject()->SetActive(false);
    Hide(canvasGo);
}

// Stacks five phases in one card, each in its own group, and hands them to the HUD in order, so
// the index in m_Tutos is the phase number.
void BuildTutorial(Built& b) {
    HudManager* hud = b.hud;
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("Tutorial", kTutorialOrder);
    hud->m_TutoCanvas = CanvasOf(canvasGo);
    hud->m_TutoRaycaster = RaycasterOf(canvasGo);
    Blocker("Backdrop", canvasGo->transform(), {0.03f, 0.02f, 0.07f, 0.55f});
    // Over the board, so the fighters stay in view.
    engine::Transform* card = Panel("Card", canvasGo->transform(), {0, -112}, {290, 236}, "panel")->transform();
    engine::ui::Image* header = Panel("Header", card, {0, 112}, {190, 36}, "panel_header");
    header->raycastTarget = false;
    Outlined(Label("Title", header->transform(), {0, 1}, {190, 38}, Tr("TutoTitle", 0, "HOW TO PLAY"), 18));

    // The sample tiles use the art of the world being played, for example elem0_blue_idle0 for
    // world 0 or when there is no SceneSelector.
    const int world = SceneSelector::Instance() ? SceneSelector::Instance()->m_CampaignID : 0;
    const std::string elem = "elem" + std::to_string(world) + "_blue_idle0";
    for (int phase = 0; phase < 5; ++phase) {
        engine::ui::CanvasGroup* g = Group("Phase" + std::to_string(phase), card);
        engine::Transform* t = g->transform();
        const Vector2 pic{0, 56};
        switch (phase) {
            case 0:  // three tiles joined by a chain, the finger drawing it
                // Drawn before the tiles so that they cover it. Its 92 units reach from the centre
                // of the first tile at -46 to the centre of the last at 46.
                Picture("Link", t, pic, {92, 5}, "white", false)->color = kCream;
                for (int k = 0; k < 3; ++k)
                    Picture("Tile" + std::to_string(k), t, {-46.0f + 46.0f * static_cast<float>(k), pic.y}, {40, 40}, elem);
                Picture("Hand", t, {56, pic.y - 16}, {36, 36}, "tutorial_hand");
                break;
            case 1:  // your fighter and the challenge's star
                // The HUD keeps this image, and the enemy and hit images of phase 3, so the
                // pictures named here are only what they start with.
                hud->m_TutoChar = Picture("Fighter", t, {-36, pic.y}, {64, 64}, "kesto_00");
                Picture("Star", t, {36, pic.y}, {44, 44}, "icon_star");
                break;
            case 2:  // the anger meter filling
                Picture("Anger", t, pic, {200, 40}, "anger_frame");
                break;
            case 3:  // the rival's colour makes him hit you
                hud->m_TutoEnemy = Picture("Enemy", t, {-36, pic.y}, {64, 64}, "lumbo_00");
                hud->m_TutoHit = Picture("Hit", t, {36, pic.y}, {48, 48}, "hitBig1");
                break;
            default:  // the stock powerups under the board
                // Centres at -63, -21, 21 and 63: four pictures of 38 with gaps of 4, centred on
                // the card.
                for (int k = 0; k < 4; ++k) {
                    static constexpr const char* kIcons[] = {"powerup_horizontal_pidle0", "powerup_vertical_pidle0",
                                                             "powerup_cross_pidle0", "powerup_radial_pidle0"};
                    Picture("Powerup" + std::to_string(k), t, {-63.0f + 42.0f * static_cast<float>(k), pic.y}, {38, 38},
                            kIcons[k]);
                }
                break;
        }
        Wrapped(Label("Text", t, {0, 4}, {262, 46}, Tr("Tuto", phase, ""), 13, kInk));
        Wrapped(Label("Hint", t, {0, -36}, {262, 30}, Tr("TutoHint", phase, ""), 10, kSoftInk));
        // The phases lie on top of each other, so all start hidden. Zero alpha alone would not
        // stop a group from taking presses, hence the two flags below.
        g->alpha = 0;
        g->interactable = false;
        g->blocksRaycasts = false;
        hud->m_Tutos.push_back(g);
    }
    engine::ui::Button* ok = TextButton("GotIt", card, {0, -88}, {140, 34}, "button_green", Tr("TutoGotIt", 0, "GOT IT!"), 15);
    // The phase is read when the button is pressed, not now, so the argument is true only if the
    // first phase is the one being closed.
    ok->onClick.Add([hud] { hud->CloseTuto(hud->m_TutoPhase == 0); });
    b.driver->AddButton("tutorialClose", ok);
    Hide(canvasGo);
}

// Builds one side of the champion fight's intro: the colour bar, the portrait with its name sign,
// and two empty marks for where it starts and stops. The right side mirrors the left through the
// sign of side.
ImageShake* Portrait(const std::string& name, engine::Transform* band, bool left, int id) {
    const float side = left ? -1.0f : 1.0f;
    // At 260 from the centre a portrait 96 wide has its inner edge at 212, beyond the band's half
    // width of 160, so it begins out of sight. The final mark at 78 brings it fully inside.
    engine::Transform* startMark = Node(name + "Start", band, {side * 260, 0}, {10, 10})->transform();
    engine::Transform* finalMark = Node(name + "Final", band, {side * 78, 6}, {10, 10})->transform();
    engine::ui::Image* bar = Picture(name + "Bar", band, {side * 80, left ? 34.0f : -34.0f}, {160, 30},
                                     "versus_barra_" + std::to_string(id), false);
    // Has the same parent as the two marks, so their positions can be compared or copied without
    // converting.
    engine::GameObject* portrait = Node(name, band, {side * 260, 0}, {96, 96});
    auto* image = portrait->AddComponent<engine::ui::Image>();
    image->sprite = Art("nerdIcon_" + std::to_string(id));
    image->preserveAspect = true;
    image->raycastTarget = false;
    engine::GameObject* signGo = Node("Sign", portrait->transform(), {0, -52}, {96, 29});
    auto* signGroup = signGo->AddComponent<engine::ui::CanvasGroup>();
    auto* sign = signGo->AddComponent<engine::ui::Image>();
    sign->sprite = Art("letrero_" + std::to_string(id));
    sign->preserveAspect = true;
    sign->raycastTarget = false;
    // The sign is a child of the portrait and travels with it, but stays invisible until its
    // group's alpha is raised.
    signGroup->alpha = 0;

    auto* shake = portrait->AddComponent<ImageShake>();
    shake->m_Rect = Rect(portrait);
    shake->m_Image = image;
    shake->m_StartingPosition = Rect(startMark->gameObject());
    shake->m_FinalPosition = Rect(finalMark->gameObject());
    shake->m_SignImage = sign;
    shake->m_BGImage = bar;
    shake->m_SignGroup = signGroup;
    return shake;
}

// Shown without blocking presses and without a slide. It holds the round lines and win text, plus
// the champion fight's band, which stays closed until its mask is opened.
void BuildVersus(Built& b) {
    HudManager* hud = b.hud;
    Cams c = MakeCams("Versus", b.root, kVersusOrder, false, false);
    hud->m_CharactersFightCams = c.cams;

    hud->TextWin = Picture("TextWin", c.content, {0, 96}, {270, 78}, "good_job");
    // The editor's picture for the other languages.
    const int lang = Language();
    // Only languages 1 and 2 have their own art here; any other keeps the picture set above.
    if (lang == 1) hud->TextWin->sprite = Art("good_job_es");
    if (lang == 2) hud->TextWin->sprite = Art("good_job_fr");
    hud->m_TextVsRound = Outlined(Label("RoundLine", c.content, {0, 30}, {300, 44}, "", 34, kGold));
    hud->m_TotalNumberOfRounds = Outlined(Label("OfRounds", c.content, {0, -4}, {200, 24}, "", 18));

    // The champion fight's band: a mask that opens, the two portraits sliding in.
    engine::GameObject* maskGo = Node("BossMask", c.content, {0, -10}, {kWidth, 0});
    auto* maskImage = maskGo->AddComponent<engine::ui::Image>();
    maskImage->color = {0.08f, 0.04f, 0.14f, 0.85f};
    maskImage->raycastTarget = false;
    // Clips the portraits, bars and VS picture to this object. Its height starts at 0, so none of
    // them can be seen before it opens.
    maskGo->AddComponent<engine::ui::Mask>();
    auto* mask = maskGo->AddComponent<MaskOpenAndClose>();
    // Half of 170 is 85, enough for the lowest part, a sign that reaches about 60 below the
    // centre.
    mask->m_EndSize = 170;
    hud->m_CharacterFightMask = mask;
    const SceneSelector* s = SceneSelector::Instance();
    const int player = s ? s->m_PlayerID : 0;
    // Falls back to 1, not 0, so that without a SceneSelector the two portraits still differ.
    const int enemy = s ? s->m_EnemyID : 1;
    hud->m_CharacterShakeLeft = Portrait("PlayerPortrait", maskGo->transform(), true, player);
    hud->m_CharacterShakeRight = Portrait("EnemyPortrait", maskGo->transform(), false, enemy);
    Picture("VS", maskGo->transform(), {0, 4}, {70, 56}, "versus_vs");
}

// Builds the lost and won screens as two groups inside one sliding overlay, then a separate pop-up
// above them. The manager gets each group in its own field, which is how it tells the outcomes
// apart.
void BuildEndScreens(Built& b) {
    HudManager* hud = b.hud;
    Cams c = MakeCams("GameOver", b.root, kGameOverOrder, true, true);
    hud->m_GameOverCams = c.cams;
    const SceneSelector* s = SceneSelector::Instance();
    const int world = s ? s->m_CampaignID : 0;

    // Called for the lost screen first and the won screen second. That order fixes their entries
    // in m_PointsText and m_MoneyCounters, so do not swap the calls.
    auto screen = [&](const std::string& name, bool win) {
        engine::ui::CanvasGroup* g = Group(name, c.content);
        engine::Transform* t = g->transform();
        engine::Transform* card = Panel("Card", t, {0, -26}, {270, 350}, "panel")->transform();
        const int lang = Language();
        std::string banner = win ? (lang == 1 ? "good_job_es" : lang == 2 ? "good_job_fr" : "good_job") : "ko_banner";
        Picture("Banner", t, {0, 190}, {280, 81}, banner);
        Outlined(Label("Title", card, {0, 142}, {250, 32},
                       win ? Tr("Victory", 0, "VICTORY!") : Tr("GameOver", 0, "GAME OVER"), 24,
                       win ? kGold : Color{1, 0.45f, 0.4f, 1}));
        Label("World", card, {0, 118}, {250, 16}, WorldName(), 11, kSoftInk);
        engine::ui::Text* line = Wrapped(Label("Text", card, {0, 94}, {240, 30},
                                               win ? Tr("ChampionText", 0, "You are the champion of this world!")
                                                   : Tr("GameOverText", 0, "You were knocked out. Try again!"),
                                               12, kInk));
        if (!win) {
            // The HUD gets the label and the ready sentence for giving up, so it can change the
            // text without looking up a translation then.
            hud->m_LostText = line;
            hud->m_GaveUpText = Tr("GaveUpText", 0, "You gave up this fight. Try again!");
        }
        if (win) {
            // Each world has its own belt picture, named by its id counted from 0, unlike the
            // number shown in WorldName.
            Picture("Belt", card, {0, 46}, {100, 62}, "belt_medal_" + std::to_string(world));
            engine::ui::Image* badge = Panel("NewBelt", card, {62, 66}, {92, 22}, "button_red");
            badge->raycastTarget = false;
            Outlined(Label("Text", badge->transform(), {0, 1}, {92, 22}, Tr("NewBelt", 0, "NEW BELT!"), 10));
            // Left visible here; the HUD gets the whole badge, label included, to switch on or
            // off.
            hud->m_NewBeltBadge = badge->gameObject();
        } else {
            Picture("Rival", card, {0, 46}, {70, 70}, "nerdIcon_" + std::to_string(s ? s->m_EnemyID : 1));
        }
        hud->m_PointsText.push_back(Stat("Score", card, {-62, -10}, Tr("FinalScore", 0, "WORLD SCORE"), ""));
        hud->m_MoneyCounters.push_back(Stat("Coins", card, {62, -10}, Tr("Coins", 0, "COINS"), "icon_coin"));

        engine::ui::Button* main =
            win ? TextButton("Next", card, {0, -62}, {200, 38}, "button_green", Tr("NextWorld", 0, "NEXT WORLD"), 16)
                : TextButton("TryAgain", card, {0, -62}, {200, 38}, "button_green", Tr("TryAgain", 0, "TRY AGAIN"), 16);
        if (win) {
            main->onClick.Add([hud] { hud->Forward(); });
            b.driver->AddButton("next", main);
        } else {
            main->onClick.Add([hud] { hud->Restart(); });
            b.driver->AddButton("restart", main);
        }
        engine::ui::Button* map = TextButton("Map", card, {-52, -108}, {96, 34}, "button_blue", Tr("Campaign", 0, "MAP"), 13);
        map->onClick.Add([hud] { hud->BackToCampaign(); });
        b.driver->AddButton("backToCampaign", map);
        engine::ui::Button* menu =
            TextButton("Menu", card, {52, -108}, {96, 34}, "button_blue", Tr("MainMenu", 0, "MENU"), 13);
        menu->onClick.Add([hud] { hud->BackToMenu(); });
        b.driver->AddButton("backToMenu", menu);
        if (!win) {
            // Power-ups for the next try, for a video.
            engine::ui::Button* video = TextButton("PowerupsVideo", card, {10, -150}, {180, 30}, "button_green",
                                                   Tr("WatchVideo", 0, "WATCH VIDEO"), 12);
            Picture("Icon", video->transform(), {-70, 0}, {22, 22}, "icon_video");
            // Opens the pop-up built below and starts no video itself; that happens with the
            // pop-up's own watch button.
            video->onClick.Add([hud] { hud->GoToGameOverPopup(); });
            b.driver->AddButton("gameOverVideo", video);
        }
        return g;
    };
    c.cams->m_GameOverGroup = screen("Lost", false);
    c.cams->m_GameOverWinGroup = screen("Won", true);
    // Both groups share the overlay's content, so they start invisible and deaf to presses;
    // otherwise the two screens would show through each other.
    for (engine::ui::CanvasGroup* g : {c.cams->m_GameOverGroup, c.cams->m_GameOverWinGroup}) {
        g->alpha = 0;
        g->interactable = false;
        g->blocksRaycasts = false;
    }

    // The pop-up over the game-over screen: power-ups for a video.
    Cams p = MakeCams("GameOverPopup", b.root, kPopupOrder, true, true);
    hud->m_PopupGameOverCams = p.cams;
    engine::ui::CanvasGroup* g = Group("Popup", p.content);
    // The pop-up has a single outcome, so only this group is set and m_GameOverWinGroup is left
    // alone.
    p.cams->m_GameOverGroup = g;
    engine::Transform* card = Panel("Card", g->transform(), {0, 0}, {250, 200}, "panel")->transform();
    Picture("Video", card, {0, 62}, {48, 48}, "icon_video");
    Wrapped(Label("Text", card, {0, 14}, {220, 46},
                  Tr("VideoPowerups", 0, "Watch a video to get power-ups for the next fight!"), 13, kInk));
    engine::ui::Button* watch =
        TextButton("Watch", card, {0, -36}, {170, 34}, "button_green", Tr("WatchVideo", 0, "WATCH VIDEO"), 14);
    watch->gameObject()->AddComponent<videoads_button>()->m_Button = watch;
    // The video is asked for first and the pop-up closed after, both within the same press.
    watch->onClick.Add([hud] {
        hud->RewardVideoClickPlacement();
        hud->CloseGameOverPopup();
    });
    engine::ui::Button* close = TextButton("Close", card, {0, -76}, {120, 30}, "button_grey", Tr("Close", 0, "CLOSE"), 13);
    close->onClick.Add([hud] { hud->CloseGameOverPopup(); });
    b.driver->AddButton("popupVideo", watch);
    b.driver->AddButton("popupClose", close);
}

void BuildNoVideo(Built& b) {
    HudManager* hud = b.hud;
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("NoVideo", kNoVideoOrder);
    Blocker("Backdrop", canvasGo->transform(), {0.03f, 0.02f, 0.07f, 0.6f});
    engine::Transform* card = Panel("Card", canvasGo->transform(), {0, 0}, {240, 170}, "panel")->transform();
    Picture("Video", card, {0, 48}, {44, 44}, "icon_video");
    Wrapped(Label("Text", card, {0, 2}, {210, 46},
                  Tr("NoVideo", 0, "No video available right now. Try again later."), 13, kInk));
    engine::ui::Button* ok = TextButton("Ok", card, {0, -52}, {110, 32}, "button_blue", Tr("Ok", 0, "OK"), 14);
    ok->onClick.Add([hud] { hud->CloseVideoAdHolder(); });
    b.driver->AddButton("noVideoOk", ok);
    // The holder is the canvas object itself, and it is switched off whole rather than through
    // Hide, so making it active is enough to show the notice.
    hud->VideoAds_Holder = canvasGo;
    canvasGo->SetActive(false);
}

void BuildFlash(Built& b) {
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("WhiteFlash", kFlashOrder);
    RaycasterOf(canvasGo)->SetEnabled(false);
    engine::ui::Image* flash = Blocker("Flash", canvasGo->transform(), {1, 1, 1, 0.9f});
    flash->raycastTarget = false;
    // The canvas stays enabled and only the image is off, so a flash needs nothing more than
    // enabling the image. With raycasts off it does not swallow presses while it shows.
    flash->SetEnabled(false);
    b.hud->m_WhiteFlash = flash;
}

// What a rewarded video gave, over everything but the flash; it takes no presses.
void BuildRewardToast(Built& b) {
    // One above the no-video notice and below the flash.
    engine::GameObject* canvasGo = engine::ui::CreateCanvas("RewardHUD", kNoVideoOrder + 1);
    RaycasterOf(canvasGo)->SetEnabled(false);
    engine::ui::Text* text = Outlined(Label("Reward", canvasGo->transform(), {0, 40}, {300, 64}, "", 22, kGold));
    text->raycastTarget = false;
    auto* toast = text->gameObject()->AddComponent<FadeAwayText>();
    toast->m_Text = text;
    toast->m_TimeToFade = 3;
    b.hud->m_RewardToast = toast;
    // Both reward sentences are translated now, so the HUD only has to choose one when a video has
    // paid out.
    b.hud->m_CoinsRewardText = Tr("RewardCoins", 0, "+3 COINS!");
    b.hud->m_PowerupsRewardText = Tr("RewardPowerups", 0, "POWER-UPS FOR YOUR NEXT FIGHT!");
}

}  // namespace

// Expects a hud already attached to an object, and runs after GlobalResources exists so that Art
// can find its sprites. What covers what is set by the canvas orders, but main layer, pause and
// end screens must keep this sequence because it fixes the indices of the counter lists.
void BuildHudObjects(GameplayBuild& build, HudManager* hud) {
    g_Gr = GlobalResources::Instance();
    Built b;
    b.hud = hud;
    b.root = build.root ? build.root->transform() : nullptr;
    // Made before the layers, since they register their buttons with it while they are built.
    b.driver = hud->gameObject()->AddComponent<HudAutomation>();
    if (!build.hudCanvas) build.hudCanvas = engine::ui::CreateCanvas("HUD", 10);
    BuildMainLayer(b, build.hudCanvas);
    BuildVersus(b);
    BuildPauseLayer(b);
    BuildEndScreens(b);
    BuildTutorial(b);
    BuildNoVideo(b);
    BuildRewardToast(b);
    BuildFlash(b);
    // Ends the time in which Art may use the global atlases, so no pointer to this scene's
    // resources is kept for the next one.
    g_Gr = nullptr;
}

}  // namespace scenes
