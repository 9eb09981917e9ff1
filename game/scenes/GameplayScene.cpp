// The match scene ("Gameplay"): camera, canvas, the physical board with its
// pool, lines and tutorial hand, the board managers, and the fight's share
// built by BuildFightObjects.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardAutomation.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardHint.h"
#include "game/board/BoardShuffle.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/LinesAndElementsPool.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/board/TutorialHand.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/LanguageManager.h"
#include "game/leaderboards/RankingArt.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"
#include "game/scenes/GameplayBuild.h"
#include "game/scenes/GameplayScene.h"
#include "game/scenes/SceneParts.h"

using engine::Vector2;
using engine::Vector3;

namespace scenes {

namespace {

// Fades the scene in once everything has started.
class GameplayStart : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override {
        if (m_Dimmer) m_Dimmer->SceneLoaded();
    }
    LoadingDimmer* m_Dimmer = nullptr;
};

// Frame i of the element name tables, read from the art's tables (scene data).
std::vector<std::vector<std::string>> ReadElementNames() {
    std::vector<std::vector<std::string>> worlds;
    if (std::string text; engine::Assets::ReadFile(engine::Assets::Path("atlas/tables.json"), text)) {
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object() && j.contains("elementNames") && j["elementNames"].is_array())
            for (const auto& w : j["elementNames"]) {
                std::vector<std::string> names;
                if (w.is_array())
                    for (const auto& n : w)
                        if (n.is_string()) names.push_back(n.get<std::string>());
                worlds.push_back(std::move(names));
            }
    }
    worlds.resize(5);
    return worlds;
}

engine::ParticleSystem* Effect(const char* preset, engine::Transform* parent) {
    engine::ParticleSystem* ps = engine::ParticlePresets::Instantiate(preset, parent);
    if (!ps) return nullptr;
    // Board effects wait for their element: none starts by itself.
    std::vector<engine::ParticleSystem*> parts;
    ps->gameObject()->GetComponentsInChildren(parts, true);
    for (engine::ParticleSystem* p : parts) {
        p->main().playOnAwake = false;
        p->SetLayer(GameplaySceneData::kBoardLayer);
    }
    ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    ps->Clear(true);
    return ps;
}

// An empty system the particle pool plays named effects under.
engine::ParticleSystem* Anchor(const char* name, engine::Transform* parent) {
    engine::ParticleSettings none;
    none.playOnAwake = false;
    none.maxParticles = 1;
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>(none);
    ps->SetLayer(GameplaySceneData::kBoardLayer);
    ps->SetSortingLayerID(engine::SortingLayer::Effects);
    return ps;
}

struct BoardRefs {
    engine::Transform* elements = nullptr;
    BoardEffects* effects = nullptr;  // the powerup effects the elements share
    engine::ParticleSystem* beams[4] = {};  // vertical, horizontal, cross vertical, cross horizontal
};

MatchThreeElement* MakeElement(const GameplaySceneData& d, const BoardRefs& refs, engine::Transform* parent,
                               std::string name) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
    go->transform()->SetLocalPosition({0, d.initialDropY, -1});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSortingLayerID(engine::SortingLayer::Board);
    sr->SetLayer(GameplaySceneData::kBoardLayer);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetFreezeRotation(true);
    rb->SetGravityScale(d.gravityScale);
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(d.colliderSize);
    box->SetFriction(d.friction);
    box->SetIsTrigger(true);
    auto* e = go->AddComponent<MatchThreeElement>();
    e->m_SpriteRenderer = sr;
    e->m_Rigidbody2D = rb;
    e->m_BoxColl2D = box;
    e->m_Transform = go->transform();
    e->m_ParticleOnDestroy = Anchor("DestroyFx", go->transform());
    // The effect pool copies an effect under its anchor the first time it
    // plays there; the element lends it a shared copy first, which keeps
    // play free of that. Room for a copy of each colour there, and for a
    // powerup's idle effect and burst (and one still fading) beside the
    // anchor: taking them in play must not allocate.
    e->m_ParticleOnDestroy->transform()->ReserveChildren(4);
    go->transform()->ReserveChildren(5);
    e->m_Effects = refs.effects;
    // The beams are shared: a firing powerup places them on its row or column.
    e->m_VerticalPowerupArms = refs.beams[0];
    e->m_HorizontalPowerupArms = refs.beams[1];
    e->m_CrossPowerupVertArms = refs.beams[2];
    e->m_CrossPowerupHorzArms = refs.beams[3];
    for (int i = 0; i < 4; ++i) {
        engine::Transform* t = refs.beams[i] ? refs.beams[i]->transform() : nullptr;
        if (i == 0) e->m_VerticalPowerupArmsTransform = t;
        if (i == 1) e->m_HorizontalPowerupArmsTransform = t;
        if (i == 2) e->m_CrossPowerupVertArmsTransform = t;
        if (i == 3) e->m_CrossPowerupHorzArmsTransform = t;
    }
    return e;
}

engine::GameObject* MakeLine(engine::Transform* parent, std::string name) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
    go->transform()->SetLocalPosition({0, 0, 0.005f});
    engine::GameObject* image = engine::GameObject::Create("Image", go->transform());
    auto* sr = image->AddComponent<engine::SpriteRenderer>();
    sr->SetSortingLayerID(engine::SortingLayer::Board);
    sr->SetSortingOrder(10);  // over the elements: a line joins two centres
    sr->SetLayer(GameplaySceneData::kBoardLayer);
    return go;
}

void AddStaticBox(const char* name, engine::Transform* parent, Vector2 localCentre, Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition({localCentre.x, localCentre.y, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetFriction(0);
}

}  // namespace

const GameplaySceneData& DefaultGameplaySceneData() {
    static const GameplaySceneData data;
    return data;
}

GameplayBuild BuildGameplayBoard(const GameplaySceneData& d) {
    GameplayBuild build;
    build.root = engine::GameObject::Create("Gameplay");

    // Cameras: the main one draws everything but the board; the board's own
    // camera has the same scale and draws only the board's band of the
    // screen, so elements dropped from above appear as they enter the board.
    build.camera = AddMainCamera(d.background, d.orthographicSize);
    build.camera->cullingMask = ~(1u << GameplaySceneData::kBoardLayer);
    {
        engine::GameObject* go = engine::GameObject::Create("Board Camera");
        const float h = (d.boardViewTopY + d.orthographicSize) / (2 * d.orthographicSize);
        go->transform()->SetLocalPosition({0, -d.orthographicSize + d.orthographicSize * h, -10});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = d.orthographicSize * h;
        cam->rect = {0, 0, 1, h};
        cam->depth = 1;
        cam->clearFlags = engine::CameraClearFlags::Nothing;
        cam->cullingMask = 1u << GameplaySceneData::kBoardLayer;
    }
    build.hudCanvas = engine::ui::CreateCanvas("HUD", 10);
    build.worldRoot = engine::GameObject::Create("World", build.root);
    build.fxRoot = engine::GameObject::Create("Fx", build.root);

    // Art tables first: the board reads them when it is filled.
    engine::GameObject* resources = engine::GameObject::Create("GlobalResources", build.root);
    auto* gr = resources->AddComponent<GlobalResources>();
    gr->LoadSceneData(build.fxRoot->transform());
    {
        // What a match draws, decoded together before its first frame: the
        // shared art, this world's elements, counters, arena and fighters, and
        // the move names in the language shown (Spanish, or English).
        const SceneSelector* selector = SceneSelector::Instance();
        const int world = std::clamp(selector ? selector->m_CampaignID : 0, 0, 4);
        const bool spanish = LanguageManager::IsAlive() &&
                             LanguageManager::Instance()->SelectedLang == LanguageManager::Lang::Español;
        // The ranking's default picture, read once per process.
        RankingArt::DefaultPicture();
        gr->RequirePages({"board", "hud", "ui", "fx", "places"}, world, true, spanish ? "spa" : "eng");
    }
    // Name lookups below (backdrop, tutorial hand) need the tables built now.
    gr->Initialize();
    // The effect pool and its anchors (world places of the match screen; the
    // fight's builder may move them next to its fighters and bars).
    {
        auto* fx = build.fxRoot->AddComponent<Fx_Manager>();
        // 0 challenge, 1 anger meter, 2 / 3 player / enemy blow, 4 round
        // banner, 7 / 8 player / enemy struck (fighters stand at x -1.2 / 1.2).
        const Vector2 places[9] = {{0, 2.6f},     {0, 3.9f},  {-0.6f, 1.3f}, {0.6f, 1.3f}, {0, 2.2f},
                                   {0, 0},        {0, 0},     {-1.2f, 1.4f}, {1.2f, 1.4f}};
        for (int i = 0; i < 9; ++i) {
            engine::ParticleSystem* a = Anchor(("FxAnchor_" + std::to_string(i)).c_str(), build.fxRoot->transform());
            a->transform()->SetLocalPosition({places[i].x, places[i].y, -3});
            a->SetLayer(0);
            fx->particle_index.push_back(a);
        }
    }

    // The board container: floor and walls around the columns, the centre
    // point the beams use, a backdrop, the elements and the lines.
    build.boardRoot = engine::GameObject::Create("Board", build.root);
    build.boardRoot->transform()->SetLocalPosition(d.boardPosition);
    engine::Transform* board = build.boardRoot->transform();
    const float halfWidth = static_cast<float>(d.columns) * ElementGrid::m_ElementSeparationX * 0.5f;
    AddStaticBox("Floor", board, {0, -0.25f}, {halfWidth * 2 + 1.0f, 0.5f});
    AddStaticBox("WallLeft", board, {-halfWidth - 0.25f, 7}, {0.5f, 16});
    AddStaticBox("WallRight", board, {halfWidth + 0.25f, 7}, {0.5f, 16});
    engine::GameObject* centre = engine::GameObject::Create("CenterOfGrid", board);
    centre->transform()->SetLocalPosition({0, d.rowPitch * static_cast<float>(d.rows) * 0.5f, -1});
    {
        engine::GameObject* back = engine::GameObject::Create("Backdrop", board);
        back->transform()->SetLocalPosition({0, d.rowPitch * static_cast<float>(d.rows) * 0.5f, 0.5f});
        auto* sr = back->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(gr->GetSprite("white"));
        sr->SetColor(d.backdrop);
        sr->SetSortingLayerID(engine::SortingLayer::Board);
        sr->SetSortingOrder(-10);
        sr->SetLayer(GameplaySceneData::kBoardLayer);
        if (const engine::Sprite* s = sr->sprite(); s && s->worldSize().x > 0)
            back->transform()->SetLocalScale({(halfWidth * 2 + 0.1f) / s->worldSize().x,
                                              (d.rowPitch * static_cast<float>(d.rows) + 0.1f) / s->worldSize().y, 1});
    }
    engine::GameObject* elements = engine::GameObject::Create("Elements", board);
    engine::GameObject* lines = engine::GameObject::Create("Lines", board);

    BoardRefs refs;
    refs.elements = elements->transform();
    if (d.powerupEffects) {
        engine::GameObject* beams = engine::GameObject::Create("Beams", board);
        refs.beams[0] = Effect("PowerupBeamVertical", beams->transform());
        refs.beams[1] = Effect("PowerupBeamHorizontal", beams->transform());
        refs.beams[2] = Effect("PowerupBeamVertical", beams->transform());
        refs.beams[3] = Effect("PowerupBeamHorizontal", beams->transform());
    }
    if (d.powerupEffects || d.destroyEffects) {
        // In the order of BoardEffects' kinds; a kind turned off has no copies and makes none.
        engine::GameObject* shared = engine::GameObject::Create("BoardEffects", board);
        refs.effects = shared->AddComponent<BoardEffects>();
        auto kind = [&](const char* preset, int copies, bool on) {
            refs.effects->AddKind(preset, on ? copies : 0, on ? Effect : nullptr);
        };
        for (const char* preset : {"PowerupIdleHorizontal", "PowerupIdleVertical", "PowerupIdleCross", "PowerupIdleRadial"})
            kind(preset, d.powerupIdleCopies, d.powerupEffects);
        for (const char* preset : {"PowerupBurstHorizontal", "PowerupBurstVertical", "PowerupBurstCross", "PowerupBurstRadial"})
            kind(preset, d.powerupBurstCopies, d.powerupEffects);
        for (int colour = 0; colour < 4; ++colour)
            kind(MatchThreeElement::DestroyParticleName(colour), d.destroyCopies, d.destroyEffects);
    }

    // Managers.
    engine::GameObject* managers = engine::GameObject::Create("BoardManagers", build.root);
    auto* grid = managers->AddComponent<ElementGrid>();
    auto* touch = managers->AddComponent<TouchManager>();
    auto* level = managers->AddComponent<LevelManager>();
    grid->m_CenterOfGrid = centre->transform();
    grid->m_MaxPowerups = d.maxPowerups;
    grid->m_NormalPowerupRate = d.normalPowerupRate;
    grid->m_HighPowerupRate = d.highPowerupRate;
    grid->m_ForcedElements = d.forcedElements;
    const auto names = ReadElementNames();
    grid->m_ElementNames = names[0];
    grid->m_ElementNames2 = names[1];
    grid->m_ElementNames3 = names[2];
    grid->m_ElementNames4 = names[3];
    grid->m_ElementNames5 = names[4];
    touch->m_MainCam = build.camera;
    level->m_Rows = d.rows;
    level->m_Columns = d.columns;
    level->m_Turns = d.turns;
    level->m_ElementsToPass = d.elementsToPass;

    auto* pool = build.boardRoot->AddComponent<LinesAndElementsPool>();
    pool->m_Grid = grid;
    pool->m_Touch = touch;
    pool->m_ElementContainer = elements->transform();
    pool->m_LineContainer = lines->transform();
    pool->m_ElementsToGenerate = d.poolSize;
    pool->m_LinesToGenerate = d.lines;
    pool->m_ProtoElement = [&d, refs](engine::Transform* parent, std::string name) {
        return MakeElement(d, refs, parent, std::move(name));
    };
    pool->m_ProtoLine = [](engine::Transform* parent, std::string name) { return MakeLine(parent, std::move(name)); };
    pool->GenerateElements();
    pool->GenerateLines();
    pool->m_ProtoElement = nullptr;  // the template refers to this call's data
    if (MatchThreeElement* e21 = grid->ElementAt(21)) {
        e21->m_IsPowerup = d.element21IsPowerup;
        e21->m_PowerupType = d.element21IsPowerup ? d.element21PowerupType : -1;
    }

    // The tutorial hand waits off the board until its countdown ends.
    {
        engine::GameObject* go = engine::GameObject::Create("TutorialHand", board);
        go->transform()->SetLocalPosition({0, -20, -2});
        auto* hand = go->AddComponent<TutorialHand>();
        hand->m_Transform = go->transform();
        hand->m_Hand = go->AddComponent<engine::SpriteRenderer>();
        hand->m_Hand->SetSprite(gr->GetSprite("tutorial_hand"));
        hand->m_Hand->SetSortingLayerID(engine::SortingLayer::Board);
        hand->m_Hand->SetSortingOrder(30);
        hand->m_Hand->SetLayer(GameplaySceneData::kBoardLayer);
        hand->m_Trail = go->AddComponent<engine::TrailRenderer>(64);
        hand->m_Trail->time = 0.45f;
        hand->m_Trail->startWidth = 0.18f;
        hand->m_Trail->SetSortingLayerID(engine::SortingLayer::Board);
        hand->m_Trail->SetSortingOrder(20);
        hand->m_Trail->SetLayer(GameplaySceneData::kBoardLayer);
        hand->m_TrailMaterial = engine::Material::Create(engine::Material::Shader::Sprite, "TutorialTrail");
        hand->m_Trail->SetMaterial(hand->m_TrailMaterial);
        hand->m_Trail->SetEnabled(false);
        grid->m_Hand = hand;
    }

    // A dead board reshuffles under a banner over the board; an idle player
    // is shown a chain.
    {
        auto* shuffle = managers->AddComponent<BoardShuffle>();
        engine::GameObject* go = engine::ui::CreateUIObject("NoMovesBanner", build.hudCanvas->transform());
        auto* rt = static_cast<engine::ui::RectTransform*>(go->transform());
        rt->SetAnchors({0.5f, 0.24f}, {0.5f, 0.24f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({300, 44});
        auto* text = go->AddComponent<engine::ui::Text>();
        text->text = "NO MOVES!";
        text->fontSize = 30;
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->color = {1, 0.85f, 0.2f, 1};
        text->raycastTarget = false;
        text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
        go->AddComponent<engine::ui::Outline>()->effectColor = {0.14f, 0.08f, 0.18f, 1};
        shuffle->m_Banner = text;
        managers->AddComponent<BoardHint>();
    }
    managers->AddComponent<BoardAutomation>();
    return build;
}

void BuildGameplayScene(const engine::Scene&) {
    const GameplaySceneData& d = DefaultGameplaySceneData();
    GameplayBuild build = BuildGameplayBoard(d);
    BuildFightObjects(build);
    auto* start = build.root->AddComponent<GameplayStart>();
    start->m_Dimmer = AddLoadingDimmer();
}

}  // namespace scenes
