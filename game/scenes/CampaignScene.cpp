// The campaign map ("CampaignScreen"). Canvas values are in base units
// (320 x 568) from the parent's centre unless a function anchors them.
#include "game/scenes/CampaignScene.h"

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PackedImage.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePages.h"
#include "engine/ui/UI.h"
#include "game/accounts/StoreNoticePopup.h"
#include "game/flow/CampaignAutomation.h"
#include "game/flow/CampaignElement.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/CampaignPowerup.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/WorldManager.h"
#include "game/presentation/GlobalResources.h"
#include "game/scenes/MenuParts.h"
#include "game/scenes/RankingPanel.h"
#include "game/scenes/ModalKeys.h"
#include "game/scenes/SettingsPanel.h"
#include "game/flow/KeyShortcuts.h"
#include "game/flow/SettingsMenu.h"
#include "game/store/StoreManager.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/StorePanel.h"
#include "game/store/StoreManager.h"
#include "game/store/StoreUi.h"
#include "game/ui/DeviceScale.h"
#include "game/ui/FadeAwayText.h"
#include "game/ui/PulseScaler.h"
#include "game/ui/SliderConversorEdit.h"
#include "game/ui/SliderRestFade.h"

namespace scenes {

namespace {

using namespace storeui;
using menu::Anchored;
using menu::Art;
using menu::Outlined;
using menu::Picture;
using menu::RoundButton;
using engine::Color;
using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Color kNight{0.08f, 0.05f, 0.14f, 1};
constexpr Color kCream{1.0f, 0.96f, 0.86f, 1};
constexpr int kStoreOrder = 30;

// The strip: one card per world, the selected one centred in the 320-unit view.
constexpr float kViewWidth = 320;
constexpr float kStripHeight = 250;
constexpr float kCardWidth = 165;
constexpr float kCardHeight = 220;
constexpr float kCardGap = 22;
// Camera: the background quad fills the 9:16 picture of a 5-unit half height.
constexpr float kOrthoSize = 5;

// The five backgrounds drawn by the art generator, one per world: pages on
// disk, decoded with the map's atlas pages and released with them.
std::vector<engine::TexturePtr> BackgroundPages() {
    std::vector<engine::TexturePtr> out;
    for (int w = 0; w < CampaignManager::kWorlds; ++w) {
        out.push_back(engine::Texture::FromPackedFile(
            engine::Assets::Path("backgrounds/campaign_bg_" + std::to_string(w) + engine::PackedImage::kExtension)));
        engine::TexturePages::Track(out.back());
    }
    return out;
}

std::shared_ptr<engine::Material> BuildBackground() {
    auto material = engine::Material::Create(engine::Material::Shader::BlendedBackground, "CampaignBackground");
    // The world slider puts world i at x = 1.25 i on the weights' ramp.
    material->SetFloat("_PositionScale", 0.8f);
    engine::GameObject* go = engine::GameObject::Create("Background");
    auto* quad = go->AddComponent<engine::MeshRenderer>();
    quad->size = {kOrthoSize * 2 * 9.0f / 16.0f, kOrthoSize * 2};
    quad->SetSortingLayerID(engine::SortingLayer::Background);
    quad->SetMaterial(material);
    return material;
}

void BuildTopBar(CampaignManager* map, CampaignAutomation* driver, engine::Transform* canvas) {
    engine::ui::Button* back = RoundButton("BackButton", canvas, {0, 1}, {8, -8}, 40, "button_round", "icon_back");
    back->onClick.Add([map] { map->ReturnToTitleScreen(); });
    driver->AddButton("back", back);

    engine::ui::Button* mute = RoundButton("MuteButton", canvas, {1, 1}, {-8, -8}, 40, "Btn_MusicNSounds", "");
    map->m_AudioBtn = mute->gameObject()->GetComponent<engine::ui::Image>();
    mute->onClick.Add([map] { map->MuteUnmute(); });
    driver->AddButton("mute", mute);

    // TryShowLeaderboard shows `Leaderboard`; greyed out for a player who is not of age.
    engine::ui::Button* ranking =
        RoundButton("RankingButton", canvas, {1, 1}, {-54, -8}, 40, "button_round", "icon_leaderboard");
    ranking->onClick.Add([map] { map->TryShowLeaderboard(); });
    ranking->gameObject()->AddComponent<DeviceScale>()->ObjectsHide.push_back(ranking->gameObject());
    driver->AddButton("ranking", ranking);

    engine::ui::Image* header = Picture("Header", canvas, kCentre, {0, 232}, {196, 38}, "panel_header");
    Outlined(Label("Title", header->transform(), {0, 1}, {190, 34}, Tr("CampaignMapTitle", 0, "CHOOSE A WORLD"), 17));

    engine::ui::Image* belts = Picture("Belts", canvas, kCentre, {0, 188}, {296, 46}, "panel_dark");
    for (int i = 0; i < CampaignManager::kWorlds; ++i) {
        engine::ui::Image* slot = Picture("Belt" + std::to_string(i), belts->transform(), kCentre,
                                          {-116.0f + 58.0f * static_cast<float>(i), 0}, {54, 34}, "belt_medal_empty");
        map->m_PlayerBelts.push_back(slot);
    }
}

void BuildStrip(CampaignManager* map, CampaignAutomation* driver, engine::Transform* canvas,
                const std::shared_ptr<engine::Material>& background) {
    // The viewport takes the presses (a clear image) and carries the ScrollRect.
    engine::ui::Image* view = Panel("WorldSlider", canvas, {0, 36}, {kViewWidth, kStripHeight}, "", {1, 1, 1, 0});
    auto* scroll = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
    engine::GameObject* content = engine::ui::CreateUIObject("Content", view->transform());
    RectTransform* crt = Rect(content);
    crt->SetAnchors({0, 0.5f}, {0, 0.5f});
    crt->SetPivot({0, 0.5f});
    crt->SetSizeDelta({kViewWidth, kStripHeight});
    crt->SetAnchoredPosition({0, 0});
    scroll->content = crt;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;  // the slider glides to its card itself
    scroll->movementType = engine::ui::ScrollRect::MovementType::Elastic;

    auto* slider = view->gameObject()->AddComponent<SliderConversorEdit>();
    slider->m_Slider = scroll;
    slider->m_Background = background;
    slider->m_Container = crt;
    slider->m_ImageSize = kCardWidth;
    slider->m_BaseIconSeparation = kCardGap;
    // Centres the selected card: the margin plus half a card is half the view.
    slider->m_BorderSeparation = kViewWidth * 0.5f - kCardWidth * 0.5f;
    map->m_Slider = slider;

    RectTransform** icons[5] = {&slider->m_Icon0, &slider->m_Icon1, &slider->m_Icon2, &slider->m_Icon3, &slider->m_Icon4};
    for (int i = 0; i < CampaignManager::kWorlds; ++i) {
        engine::GameObject* card = engine::ui::CreateUIObject("Card" + std::to_string(i), content->transform());
        RectTransform* rt = Rect(card);
        rt->SetAnchors({0, 0.5f}, {0, 0.5f});
        rt->SetSizeDelta({kCardWidth, kStripHeight});
        rt->SetAnchoredPosition({0, 0});
        *icons[i] = rt;
        auto* element = card->AddComponent<CampaignElement>();
        // The picture is the strip's press area too: a drag that starts on a card moves the strip.
        engine::ui::Image* picture = Panel("Picture", card->transform(), {0, 12}, {kCardWidth, kCardHeight}, "");
        picture->sprite = Art("campaign_" + std::to_string(i) + "_locked");
        picture->preserveAspect = true;
        element->m_CampaignBG = picture;
        engine::ui::Image* badge = Picture("WonBadge", picture->transform(), kCentre, {52, 88}, {50, 30}, "pill");
        element->m_Campaign = Outlined(Label("Won", badge->transform(), {0, 1}, {50, 26}, "", 14, kGold));
        element->m_WonBadge = badge->gameObject();
        engine::ui::Text* title = Outlined(Label("Title", card->transform(), {0, -134}, {kCardWidth + 10, 18},
                                                 Tr("World", 0, "WORLD ", true) + std::to_string(i + 1) + " - " +
                                                     Tr("CampaignTitle", i, ""),
                                                 12, kCream));
        element->m_Titles.push_back(title);
        map->m_CampaignElements.push_back(element);
    }

    // The play button on the stage, over the centred card's floor.
    engine::ui::Button* onStage = RoundButton("PlayOnStage", canvas, {0.5f, 0.5f}, {0, -62}, 46, "button_round", "icon_play");
    Rect(onStage->gameObject())->SetPivot({0.5f, 0.5f});
    onStage->onClick.Add([map] { map->GoToMatch3(); });
    auto* fade = onStage->gameObject()->AddComponent<SliderRestFade>();
    fade->m_Slider = slider;
    fade->m_Group = onStage->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    map->m_PlayButton_OnStage = onStage;
    driver->AddButton("playOnStage", onStage);
}

void BuildRounds(CampaignManager* map, engine::Transform* canvas) {
    engine::ui::Image* panel = Picture("Rounds", canvas, kCentre, {0, -150}, {300, 66}, "panel_dark");
    map->m_MaxRounds = Outlined(Label("MaxRound", panel->transform(), {0, 17}, {280, 20}, "", 13, kGold));
    engine::GameObject* slots = Node("Slots", panel->transform(), {0, -9}, {290, 34});
    engine::GameObject* masks = Node("Masks", panel->transform(), {0, -9}, {290, 34});
    engine::GameObject* markers = Node("Markers", panel->transform(), {0, -9}, {290, 34});
    for (int i = 0; i < CampaignManager::kMaxRounds; ++i) {
        const float x = -126.0f + 28.0f * static_cast<float>(i);
        const bool boss = i == CampaignManager::kMaxRounds - 1;
        engine::ui::Image* slot = Picture("Slot" + std::to_string(i), slots->transform(), kCentre, {x, 0}, {24, 24},
                                          boss ? "round_slot_boss" : "round_slot");
        Label("Number", slot->transform(), {0, 0}, {24, 24}, boss ? "" : std::to_string(i + 1), 10, kCream);
        Picture("Mask" + std::to_string(i), masks->transform(), kCentre, {x, 0}, {36, 36}, "round_marker_mask")->color =
            Color(1, 0.9f, 0.45f, 0.55f);
        Picture("Marker" + std::to_string(i), markers->transform(), kCentre, {x, 2}, {30, 30}, "round_marker");
    }
    map->Markers = markers;
    map->Masks = masks;
}

void BuildBottom(CampaignManager* map, CampaignAutomation* driver, engine::Transform* canvas) {
    // The world powerup on its holder, with the hint its padlock gives.
    engine::GameObject* holder = Anchored("Powerup", canvas, {0, 0}, {0, 0}, {12, 14}, {66, 66});
    auto* face = holder->AddComponent<engine::ui::Image>();
    face->sprite = Art("powerup_holder");
    face->preserveAspect = true;
    auto* powerupButton = holder->AddComponent<engine::ui::Button>();
    engine::ui::Image* icon = Picture("Icon", holder->transform(), kCentre, {0, 2}, {44, 44}, CampaignPowerup::kLockedSprite);
    auto* powerup = holder->AddComponent<CampaignPowerup>();
    powerup->m_PowerupIcon = icon;
    powerupButton->onClick.Add([powerup] { powerup->OnClicked(); });
    map->m_Powerup = powerup;
    driver->AddButton("powerup", powerupButton);

    engine::GameObject* hintBox = Node("PowerupHint", canvas, {0, -202}, {300, 24});
    engine::ui::Text* hint = Outlined(Label("Text", hintBox->transform(), {0, 0}, {300, 24},
                                            Tr("CampaignPowerupHint", 0, "Win the five belts to unlock this power-up!"),
                                            11, kCream));
    auto* fade = hint->gameObject()->AddComponent<FadeAwayText>();
    fade->m_Text = hint;
    fade->m_TimeToFade = 2.5f;
    powerup->m_FadeText = fade;

    engine::ui::Button* play =
        TextButton("PlayButton", canvas, {0, -238}, {132, 50}, "button_green", Tr("Play", 0, "PLAY"), 22);
    play->onClick.Add([map] { map->GoToMatch3(); });
    map->m_PlayButton = play;
    auto* pulse = play->gameObject()->AddComponent<PulseScaler>();
    map->m_PlayButtonScaler = pulse;
    driver->AddButton("play", play);

    engine::ui::Button* store = RoundButton("StoreButton", canvas, {1, 0}, {-12, 18}, 56, "button_round", "icon_store");
    store->onClick.Add([map] { map->ShowStore(true); });
    driver->AddButton("store", store);
}

}  // namespace

void BuildCampaignScene(const engine::Scene&) {
    AddMainCamera(kNight, kOrthoSize);
    engine::GameObject* resources = engine::GameObject::Create("GlobalResources");
    auto* gr = resources->AddComponent<GlobalResources>();
    gr->LoadSceneData();
    // What the map draws, decoded together before its first frame.
    std::vector<engine::TexturePtr> backgrounds = BackgroundPages();
    gr->RequirePages({"ui", "hud", "campaign", "campaign_map"}, -1, false, {}, backgrounds);
    gr->Initialize();
    const menu::ArtSource art(gr);

    std::shared_ptr<engine::Material> background = BuildBackground();
    engine::GameObject::Create("WorldManager")->AddComponent<WorldManager>();

    engine::GameObject* canvasGo = engine::ui::CreateCanvas("Campaign", 10);
    engine::Transform* canvas = canvasGo->transform();
    engine::GameObject* managerGo = engine::GameObject::Create("CampaignManager");
    auto* map = managerGo->AddComponent<CampaignManager>();
    auto* driver = managerGo->AddComponent<CampaignAutomation>();
    map->m_BackgroundMaterial = background;
    map->m_BGTextures = std::move(backgrounds);

    BuildTopBar(map, driver, canvas);
    BuildStrip(map, driver, canvas, background);
    BuildRounds(map, canvas);
    BuildBottom(map, driver, canvas);

    engine::GameObject* storeCanvas = engine::ui::CreateCanvas("StoreCanvas", kStoreOrder);
    StorePanel panel = BuildStorePanel(storeCanvas->transform());
    map->StoreInformationPopup = panel.store->StoreInformationPopup;
    map->StorePurchasePopup = {panel.store->StorePurchasePopup};

    // The ranking over the store.
    engine::GameObject* rankingCanvas = engine::ui::CreateCanvas("RankingCanvas", kStoreOrder + 1);
    RankingPanel ranking = BuildRankingPanel(rankingCanvas->transform());
    map->Leaderboard = ranking.root;
    ranking.close->onClick.Clear();
    ranking.close->onClick.Add([map] { map->HideLeaderboard(); });
    Zanel::Auth::StoreNoticePopup::Build();

    // The settings over the store and the ranking; the gear beside the ranking button.
    engine::GameObject* settingsCanvas = engine::ui::CreateCanvas("SettingsCanvas", kStoreOrder + 2);
    SettingsMenu* settings = BuildSettingsPanel(settingsCanvas->transform());
    driver->AddButton("settings", BuildSettingsButton(canvas, {1, 1}, {-100, -8}, 40, settings));
    Zanel::Auth::LogInPopup* popup = WireGuestLink(settings, settingsCanvas->transform());
    settings->m_OnLanguage = [](int id) { ChangeLanguageAndReload(id, "CampaignScreen"); };

    // Escape closes the top-most layer; with none open it goes back to the title.
    auto* keys = managerGo->AddComponent<KeyShortcuts>();
    keys->m_Escape = {[] { return modalkeys::Cancel(); },
                      [popup] { return ClosePopup(popup); },
                      [settings] { return settings->Back(); },
                      [map] {
                          if (!map->Leaderboard || !map->Leaderboard->activeInHierarchy()) return false;
                          map->HideLeaderboard();
                          return true;
                      },
                      [map] {
                          StoreManager* store = StoreManager::Instance();
                          return store && store->Back([map] { map->ShowStore(false); });
                      },
                      [map] {
                          map->ReturnToTitleScreen();
                          return true;
                      }};
    keys->m_Return = {[] { return modalkeys::Confirm(); }};

    map->m_Loader = AddLoadingDimmer();
}

}  // namespace scenes
