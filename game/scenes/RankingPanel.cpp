// The ranking panel's layout, in base units of the 320 x 568 canvas.
#include "game/scenes/RankingPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UI.h"
#include "game/leaderboards/RankingArt.h"
#include "game/leaderboards/RankingAutomation.h"
#include "game/leaderboards/RankingController.h"
#include "game/leaderboards/RankingElement.h"
#include "game/leaderboards/RankingUIController.h"
#include "game/store/StoreUi.h"
#include "game/ui/DeviceScale.h"
#include "game/ui/RectScaleAnim.h"

namespace scenes {
namespace {

using namespace storeui;
using engine::Color;
using engine::Vector2;

constexpr const char* kCharacterNames[] = {"KESTO", "LUMBO"};

// An image of the ranking's art (campaign, UI or HUD atlas) taking no presses.
engine::ui::Image* Art(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size,
                       std::string_view sprite, bool preserveAspect = true) {
    engine::ui::Image* img = Panel(name, parent, pos, size, "");
    img->sprite = RankingArt::Sprite(sprite);
    if (img->sprite && img->sprite->hasBorder()) img->type = engine::ui::Image::Type::Sliced;
    img->preserveAspect = preserveAspect && !(img->sprite && img->sprite->hasBorder());
    img->raycastTarget = false;
    return img;
}

engine::ui::Text* Left(engine::ui::Text* t) {
    t->alignment = engine::ui::TextAnchor::MiddleLeft;
    return t;
}

engine::ui::Text* Outlined(engine::ui::Text* t) {
    t->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = kInk;
    return t;
}

// A row: background, rank medal (none for the own row), picture in a frame,
// name with its shadow, score.
RankingElement* BuildRow(const std::string& name, engine::Transform* card, float y, int rank, RankingController* c) {
    const bool own = rank == 0;
    engine::ui::Image* bg = Art(name, card, {0, y}, {282, 46}, own ? "ranking_row_own" : "ranking_row", false);
    engine::Transform* t = bg->transform();
    auto* row = bg->gameObject()->AddComponent<RankingElement>();
    float x = -120;
    if (!own) {
        Art("Rank", t, {x, 0}, {30, 30}, "ranking_rank_" + std::to_string(rank));
        x += 36;
    } else {
        x += 6;
    }
    engine::GameObject* pic = Node("Picture", t, {x, 0}, {34, 34});
    row->m_Picture = pic->AddComponent<engine::ui::RawImage>();
    row->m_Picture->raycastTarget = false;
    row->m_DefaultTexture = RankingArt::DefaultPicture();
    row->m_Picture->texture = row->m_DefaultTexture;
    // The frame goes with the picture: an empty row shows neither.
    Art("Frame", pic->transform(), {0, 0}, {38, 38}, "ranking_picture_frame");
    pic->SetActive(false);

    const float nameX = x + 24 + 60;
    engine::ui::Text* shadow = Left(Label("Name_shadow", t, {nameX + 1.2f, -1.2f}, {120, 22}, "", 13, kInk));
    engine::ui::Text* text = Left(Label("Name", t, {nameX, 0}, {120, 22}, "", 13, engine::Color::white()));
    row->m_Name_Text = {text, shadow};
    // Right-aligned clear of the row's rim (the own row's rim is the thicker).
    engine::ui::Text* score = Outlined(Label("Score", t, {84, 0}, {84, 22}, "", 14, kGold));
    score->alignment = engine::ui::TextAnchor::MiddleRight;
    row->m_Score_Text = score;
    row->m_Pictures = &c->m_Pictures;
    return row;
}

}  // namespace

RankingPanel BuildRankingPanel(engine::Transform* parent) {
    RankingPanel out;
    // The holder stays active for the driver's section; the screen inside is
    // built inactive so that adding the controller does not open it.
    engine::GameObject* holder = engine::ui::CreateUIObject("RankingPanel", parent);
    Rect(holder)->Stretch();
    auto* driver = holder->AddComponent<RankingAutomation>();
    engine::GameObject* root = engine::ui::CreateUIObject("Screen", holder->transform());
    Rect(root)->Stretch();
    root->SetActive(false);
    out.root = root;
    auto* view = root->AddComponent<RankingUIController>();
    auto* controller = root->AddComponent<RankingController>();
    out.view = view;
    out.controller = controller;
    controller->m_UIController = view;
    view->m_Obj_Root = root;
    driver->m_Controller = controller;
    driver->m_View = view;

    Blocker("Backdrop", root->transform(), {0.03f, 0.02f, 0.07f, 0.72f});
    engine::Transform* card = Panel("Card", root->transform(), {0, 0}, {304, 536}, "panel")->transform();
    engine::ui::Image* header = Panel("Header", card, {0, 246}, {200, 40}, "panel_header");
    header->raycastTarget = false;
    Outlined(Label("Title", header->transform(), {0, 1}, {200, 40}, Tr("RankingTitle", 0, "RANKING"), 20));

    engine::ui::Button* close = TextButton("Close", card, {128, 250}, {36, 36}, "button_red", "");
    Panel("Icon", close->transform(), {0, 0}, {22, 22}, "icon_close")->raycastTarget = false;
    close->onClick.Add([view] { view->Handle_OnCloseClick(); });
    out.close = close;
    driver->m_Close = close;

    // Character tabs.
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -70.0f : 70.0f;
        engine::GameObject* tab = Node("Tab" + std::to_string(i), card, {x, 200}, {132, 48});
        auto* image = tab->AddComponent<engine::ui::Image>();
        image->sprite = RankingArt::Sprite("ranking_tab");
        auto* button = tab->AddComponent<engine::ui::Button>();
        button->onClick.Add([view, i] { view->Handle_OnCharacterClick(i); });
        Art("Portrait", tab->transform(), {-40, 2}, {40, 40}, "nerdIcon_" + std::to_string(i));
        Outlined(Label("Name", tab->transform(), {18, 1}, {80, 24}, kCharacterNames[i], 15));
        auto* animator = tab->AddComponent<engine::ui::Animator>();
        animator->useUnscaledTime = true;
        animator->AddState("Selected", 0.18f, engine::ui::Ease::OutBack).Scale(tab->transform(), {1.06f, 1.06f, 1});
        animator->AddState("Idle", 0.12f).Scale(tab->transform(), {0.94f, 0.94f, 1});
        animator->AddBool("Selected", "Selected", "Idle");
        view->m_Img_Characters.push_back(image);
        view->m_Animator_Characters.push_back(animator);
        driver->m_Tabs[static_cast<size_t>(i)] = button;
    }

    // World buttons.
    engine::Transform* worlds = Node("Worlds", card, {0, 146}, {290, 56})->transform();
    for (int w = 0; w < RankingController::MAX_WORLD_COUNT; ++w) {
        engine::GameObject* b = Node("World" + std::to_string(w), worlds, {-116.0f + 58.0f * static_cast<float>(w), 0}, {52, 52});
        auto* image = b->AddComponent<engine::ui::Image>();
        image->sprite = RankingArt::Sprite("ranking_world_holder");
        image->preserveAspect = true;
        auto* button = b->AddComponent<engine::ui::Button>();
        button->onClick.Add([view, w] { view->Handle_OnCampaignClick(w); });
        Art("Icon", b->transform(), {0, 0}, {38, 38}, "ranking_world_" + std::to_string(w + 1));
        auto* pulse = b->AddComponent<RectScaleAnim>();
        pulse->m_MaxScale = 1.15f;
        pulse->m_AnimationTime = 0.3f;
        view->m_Buttons.push_back(b);
        driver->m_Worlds[static_cast<size_t>(w)] = button;
    }

    Outlined(Label("TopFive", card, {0, 106}, {200, 20}, Tr("TopFive", 0, "TOP 5"), 14, kGold));
    for (int i = 0; i < 5; ++i)
        view->rankingElements.push_back(
            BuildRow("Row" + std::to_string(i), card, 76.0f - 50.0f * static_cast<float>(i), i + 1, controller));
    // Where the best score would be.
    engine::ui::Text* hint = Label("EmptyHint", card, {0, 76}, {260, 44}, Tr("NoScoresYet", 0, "No scores yet. Be the first!"), 14, kGold);
    hint->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
    Outlined(hint);
    hint->gameObject()->SetActive(false);
    view->m_Obj_EmptyHint = hint->gameObject();
    Label("YourScore", card, {0, -160}, {200, 20}, Tr("YourScore", 0, "YOUR SCORE"), 13, kInk);
    view->userRegistry = BuildRow("Own", card, -192, 0, controller);

    Label("SupportLabel", card, {0, -228}, {280, 14}, Tr("SupportID", 0, "SUPPORT ID: ", true), 9, kSoftInk);
    view->m_Txt_UserID = Label("SupportID", card, {0, -243}, {280, 14}, "", 9, kInk);
    return out;
}

engine::ui::Button* BuildRankingButton(engine::Transform* parent, float x, float y, float size, engine::GameObject* panel) {
    engine::GameObject* go = Node("Ranking", parent, {x, y}, {size, size});
    auto* bg = go->AddComponent<engine::ui::Image>();
    bg->sprite = Sprite("button_blue");
    if (bg->sprite && bg->sprite->hasBorder()) bg->type = engine::ui::Image::Type::Sliced;
    auto* button = go->AddComponent<engine::ui::Button>();
    Panel("Icon", go->transform(), {0, 0}, {size * 0.6f, size * 0.6f}, "icon_leaderboard")->raycastTarget = false;
    button->onClick.Add([panel] {
        if (panel) panel->SetActive(true);
    });
    // Underage players have no account, so no board and no support id.
    go->AddComponent<DeviceScale>()->ObjectsHide.push_back(go);
    return button;
}

}  // namespace scenes
