// The fight's share of the match scene: the ring, both fighters with their
// effect layers, the health bars, the combo counters, the anger meter, the
// fight and counter managers, and the HUD (game/scenes/GameplayHud.cpp).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/fight/FightAutomation.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/fight/HealthBar.h"
#include "game/fight/ImageFillAnim.h"
#include "game/flow/HudManager.h"
#include "game/hud/RivalColourCue.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/LuchadoresAnimation.h"
#include "game/presentation/LuchadoresFX.h"
#include "game/scenes/GameplayBuild.h"
#include "game/scenes/GameplayHud.h"
#include "game/ui/PulseScaler.h"
#include "game/ui/RectScaleAnim.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

namespace scenes {

namespace {

// Scene data of the fight, in one place. Canvas values are in base units
// (320 x 568, origin bottom-left of each anchor); world values in world units.
struct FightSceneData {
    // Fighters stand above the board (its band ends at world y -0.45).
    Vector3 playerPosition{-1.2f, 0.85f, 0};
    Vector3 enemyPosition{1.2f, 0.85f, 0};
    // Goes on the body object only. The FX root beside it is not scaled, so offsets such as
    // moveNameHeight are not multiplied by 1.3.
    float fighterScale = 1.3f;
    Vector3 minionSmall{0.92f, 0.92f, 1};
    Vector3 minionBig{1.08f, 1.08f, 1};
    Vector3 squashed{1.25f, 0.7f, 1};
    float moveNameHeight = 1.45f;  // above the fighter's centre
    float moveNameSize = 2.0f;
    Vector3 ringPosition{0, 1.75f, 2};
    // A target width, not a scale: BuildFightObjects divides it by the width of the place sprite
    // to get the ring's scale.
    float ringWidth = 5.8f;
    // HUD.
    Vector2 barSize{148, 24};
    // Taken off each side of the bar, so a 148 x 24 bar leaves 140 x 16 for its fills.
    float barInset = 4;
    float counterSize = 28;
    // One unit more than counterSize, which leaves a gap of 1 between icons; five counters make a
    // row 145 wide.
    float counterPitch = 29;
    Vector2 angerSize{125, 25};
    float angerFillTime = 0.4f;
    Color greyedOut{0.55f, 0.55f, 0.6f, 0.8f};
    Color ink{0.14f, 0.08f, 0.18f, 1};
};

// The cast is unchecked: pass only objects made as UI objects, never ones from GameObject::Create,
// whose transform is a plain one.
RectTransform* Rect(engine::GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A UI object anchored at `anchor` (0..1 of the parent) with its pivot there too.
engine::GameObject* Place(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    RectTransform* rt = Rect(go);
    // Both anchors are the same point, so the size delta below is the object's real size and does
    // not change with the parent.
    rt->SetAnchors(anchor, anchor);
    // With the pivot on the anchor, pos is the gap between matching corners: anchor {1, 1} with
    // pos {-6, -17} puts the top right corner 6 left of and 17 below the parent's.
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

// The sprite may be null, as for the counter icons, whose picture is not chosen here. Callers that
// need a filled image change the type afterwards, so this has to run before they do.
engine::ui::Image* AddImage(engine::GameObject* go, const engine::Sprite* sprite, bool sliced = false) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->sprite = sprite;
    image->type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image->raycastTarget = false;
    return image;
}

// The text may run past its box sideways, so a number that grows stays on one line in the narrow
// counter and health boxes.
engine::ui::Text* AddText(engine::GameObject* go, const std::string& text, int size, engine::ui::TextAnchor align,
                          Color color = Color::white()) {
    auto* t = go->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    t->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    auto* outline = go->AddComponent<engine::ui::Outline>();
    outline->effectColor = {0.14f, 0.08f, 0.18f, 1};
    return t;
}

// A horizontal fill that starts empty. The type is set after AddImage because AddImage would put
// it back to Simple.
engine::ui::Image* Fill(const std::string& name, engine::Transform* parent, const engine::Sprite* sprite, float inset,
                        bool fromRight) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    Rect(go)->Stretch(inset, inset, inset, inset);
    engine::ui::Image* image = AddImage(go, sprite);
    image->type = engine::ui::Image::Type::Filled;
    image->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    image->fillOrigin = static_cast<int>(fromRight ? engine::ui::Image::OriginHorizontal::Right
                                                   : engine::ui::Image::OriginHorizontal::Left);
    image->fillAmount = 0;
    return image;
}

// The children are made back to front: frame, then bleed, then main. Keep that order, or the bleed
// covers the main fill. Both fills grow from the same side, so what shows of the bleed is the part
// beyond the main fill's end.
HealthBar* MakeBar(const std::string& name, engine::Transform* canvas, const GlobalResources& gr, Vector2 anchor,
                   Vector2 pos, const FightSceneData& d, bool fromRight) {
    engine::GameObject* frame = Place(name, canvas, anchor, pos, d.barSize);
    // The frame behind the fills: its nine-slice border is wider than the
    // bar is tall, and a short fill must not vanish under it.
    engine::GameObject* border = engine::ui::CreateUIObject("Frame", frame->transform());
    Rect(border)->Stretch();
    AddImage(border, gr.GetSprite("barra_frame"), true);
    engine::ui::Image* bleed = Fill("Bleed", frame->transform(), gr.GetSprite("barra_bleed"), d.barInset, fromRight);
    engine::ui::Image* main = Fill("Main", frame->transform(), gr.GetSprite("barra0"), d.barInset, fromRight);
    auto* bar = frame->AddComponent<HealthBar>();
    bar->m_HealthBarMain = main;
    bar->m_HealthBarBleed = bleed;
    return bar;
}

// Makes a preset that waits to be played, with its nested systems moved to the Effects layer too.
// Returns null when the preset cannot be made, which MakeFighter checks before placing it.
engine::ParticleSystem* StillEffect(const char* preset, engine::Transform* parent) {
    engine::ParticleSystem* ps = engine::ParticlePresets::Instantiate(preset, parent);
    if (!ps) return nullptr;
    std::vector<engine::ParticleSystem*> parts;
    ps->gameObject()->GetComponentsInChildren(parts, true);
    for (engine::ParticleSystem* p : parts) {
        p->main().playOnAwake = false;
        p->SetSortingLayerID(engine::SortingLayer::Effects);
    }
    // Clearing playOnAwake does not halt a system that is already running, so the whole tree is
    // stopped and its live particles are removed.
    ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    return ps;
}

// A move's name as a one-particle effect: pops up, drifts and fades.
engine::ParticleSystem* MoveName(const std::string& name, engine::Transform* parent, const engine::Sprite* sprite,
                                 const FightSceneData& d) {
    // The particle lives 1.1 s, a little less than the 1.2 s duration, so the name is gone before
    // the system ends. At speed 0.45 it drifts about 0.5 units in that time.
    engine::ParticleSettings s;
    s.duration = 1.2f;
    s.looping = false;
    s.playOnAwake = false;
    s.startLifetime = 1.1f;
    s.startSpeed = 0.45f;
    s.startSize = d.moveNameSize;
    s.simulationSpace = engine::ParticleSpace::Local;
    // Together with the single burst of one, this keeps a system from ever showing two copies of
    // its name at once.
    s.maxParticles = 1;
    s.bursts[0] = {0, engine::MinMax(1), 1, 0.1f};
    s.burstCount = 1;
    s.shape = engine::ParticleShape::Point;
    s.direction = 90;
    s.angle = 0;
    // The keys are fractions of the lifetime and factors of startSize. With size 2 the name starts
    // at 0.8, overshoots to 2.3 after about 0.13 s and settles at 2.0 after about 0.28 s.
    s.sizeOverLifetime.Add(0, 0.4f);
    s.sizeOverLifetime.Add(0.12f, 1.15f);
    s.sizeOverLifetime.Add(0.25f, 1.0f);
    s.sizeOverLifetime.Add(1, 1.0f);
    // Fully opaque until 75% of the lifetime, about 0.83 s, then fades out over the rest.
    s.colorOverLifetime.Add(0, {1, 1, 1, 1});
    s.colorOverLifetime.Add(0.75f, {1, 1, 1, 1});
    s.colorOverLifetime.Add(1, {1, 1, 1, 0});
    s.sprite = sprite;
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>(s);
    ps->SetSortingLayerID(engine::SortingLayer::Foreground);
    ps->SetSortingOrder(20);
    return ps;
}

// Plain pointers to components that belong to their game objects; copying a Fighter copies no
// scene object.
struct Fighter {
    LuchadoresAnimation* anim = nullptr;
    LuchadoresFX* fx = nullptr;
};

// Builds a body and a separate FX root under the same parent, then links them through m_LuchaFX.
// The enemy is mirrored by flipping its sprites, not by a negative scale, so child offsets mean
// the same for both fighters.
Fighter MakeFighter(const std::string& name, engine::Transform* world, const GlobalResources& gr, Vector3 position,
                    bool enemy, const FightSceneData& d) {
    Fighter f;
    engine::GameObject* body = engine::GameObject::Create(name, world);
    body->transform()->SetLocalPosition(position);
    body->transform()->SetLocalScale({d.fighterScale, d.fighterScale, 1});
    auto* sr = body->AddComponent<engine::SpriteRenderer>();
    sr->SetSortingLayerID(engine::SortingLayer::Fighters);
    sr->SetFlipX(enemy);  // the art faces right; the enemy faces the player
    f.anim = body->AddComponent<LuchadoresAnimation>();
    f.anim->m_Image = sr;
    f.anim->m_LuchadorSmallSize = d.minionSmall;
    f.anim->m_LuchadorBigSize = d.minionBig;
    f.anim->m_LuchadorSquashed = d.squashed;

    // Effects are siblings of the body, so a squash does not squeeze them.
    engine::GameObject* fxRoot = engine::GameObject::Create(name + "FX", world);
    // Same x and y as the body but one unit lower in z: the ring is at 2, the bodies at 0 and the
    // effects at -1.
    fxRoot->transform()->SetLocalPosition({position.x, position.y, position.z - 1});
    f.anim->m_HurtParticle = StillEffect("HurtStars", fxRoot->transform());
    if (f.anim->m_HurtParticle) f.anim->m_HurtParticle->transform()->SetLocalPosition({0, 0.6f, 0});

    f.fx = fxRoot->AddComponent<LuchadoresFX>();
    f.fx->m_IsEnemy = enemy;
    // Makes an effect renderer with no sprite yet, flipped like the body so that its art points
    // the same way as the fighter.
    auto image = [&](const char* n) {
        engine::GameObject* go = engine::GameObject::Create(n, fxRoot->transform());
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSortingLayerID(engine::SortingLayer::Effects);
        r->SetFlipX(enemy);
        return r;
    };
    f.fx->m_MainFXImage = image("MainFX");
    f.fx->m_MainFXRect = f.fx->m_MainFXImage->transform();
    f.fx->m_SecondaryFXImage = image("SecondaryFX");
    f.fx->m_SecondaryFXRect = f.fx->m_SecondaryFXImage->transform();
    engine::GameObject* names = engine::GameObject::Create("MoveNames", fxRoot->transform());
    names->transform()->SetLocalPosition({0, d.moveNameHeight, 0});
    // Index i must mean the same move in both lists, and the sprite names carry that index too.
    // Both languages are built, which makes 16 systems for each fighter.
    for (int i = 0; i < 8; ++i) {
        const std::string eng = "fx_move_eng_" + std::to_string(i);
        const std::string spa = "fx_move_spa_" + std::to_string(i);
        f.fx->m_AttackNamesENG.push_back(MoveName(eng, names->transform(), gr.GetSprite(eng), d));
        f.fx->m_AttackNamesSPA.push_back(MoveName(spa, names->transform(), gr.GetSprite(spa), d));
    }
    f.anim->m_LuchaFX = f.fx;
    return f;
}

// Fills four lists of HUDCombosManager in step, so index i is the same counter in each of them.
// The last of the five slots is treated as the rival's.
void BuildCounters(HUDCombosManager* combos, engine::Transform* canvas, const GlobalResources& gr,
                   const FightSceneData& d) {
    engine::GameObject* row = Place("Combos", canvas, {0, 1}, {6, -52}, {d.counterPitch * 5, d.counterSize + 16});
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* slot =
            Place("Counter" + std::to_string(i), row->transform(), {0, 1}, {d.counterPitch * static_cast<float>(i), 0},
                  {d.counterSize, d.counterSize + 16});
        engine::GameObject* icon = Place("Icon", slot->transform(), {0.5f, 1}, {0, 0}, {d.counterSize, d.counterSize});
        engine::ui::Image* img = AddImage(icon, nullptr);
        img->preserveAspect = true;
        auto* pop = icon->AddComponent<RectScaleAnim>();
        // The animation is pointed at the icon, and the pill and number are its children, so they
        // pop together with it.
        pop->m_Rect = icon->transform();
        combos->m_ComboBG.push_back(img);
        combos->m_ComboAnimations.push_back(pop);
        // The number sits in its pill under the icon, inside the icon's object,
        // so a hidden counter hides its number too.
        engine::GameObject* pill = Place("NumberBG", icon->transform(), {0.5f, 0}, {0, -13}, {26, 14});
        combos->m_ComboCounterBG.push_back(AddImage(pill, gr.GetSprite("counter_bg"), true));
        engine::GameObject* number = engine::ui::CreateUIObject("Number", pill->transform());
        Rect(number)->Stretch();
        combos->m_ComboCounter.push_back(AddText(number, "0", 11, engine::ui::TextAnchor::MiddleCenter));
    }
    combos->m_GreyedOut = d.greyedOut;
    // The rival's colour is never dimmed, and its first chain makes it pulse.
    combos->m_KeepEnemyLit = true;
    // Takes the last child of the row as the rival's slot. Anything added to the row after the
    // loop and before this line would be picked instead.
    engine::GameObject* rivalSlot = row->transform()->children().back()->gameObject();
    auto* cue = rivalSlot->AddComponent<RivalColourCue>();
    // The pulse sits on the slot while the pop above works on the icon inside it, so each has its
    // own transform.
    cue->m_Pulse = rivalSlot->AddComponent<PulseScaler>();
    cue->m_Pulse->m_MaxScale = 1.25f;
    cue->m_Pulse->m_Period = 0.6f;
    // Holds a bare pointer to the cue, so the callback must not run once the rival's slot has been
    // destroyed.
    combos->m_OnEnemyColourCounted = [cue] { cue->Trigger(); };

    // 125 x 25 has the same 5:1 shape as the 320 x 64 art, which is what makes the slot positions
    // computed below line up with the drawing.
    engine::GameObject* frame = Place("Anger", canvas, {1, 1}, {-6, -54}, d.angerSize);
    combos->m_AngerBG = AddImage(frame, gr.GetSprite("anger_frame"));
    // Slots of the frame art (320 x 64 px): x = 70 + 60 k, y = 14 from the top, 54 x 36.
    combos->m_AngerAnimations.resize(4, nullptr);
    for (int i = 0; i < 4; ++i) {
        // Index 0 of m_AngerAnimations gets k = 3, the rightmost slot, at 250 to 304 px; index 3
        // gets k = 0, at 70 to 124 px.
        const int k = 3 - i;  // segment 3 lights first: nearest the angry face
        engine::GameObject* seg = engine::ui::CreateUIObject("Segment" + std::to_string(i), frame->transform());
        RectTransform* rt = Rect(seg);
        const float x0 = (70.0f + 60.0f * static_cast<float>(k)) / 320.0f;
        // Art pixels count from the top and anchors from the bottom, hence the 1 - y. The slot
        // runs from 14 to 50 px, so the anchors go from about 0.22 to 0.78 of the height.
        rt->SetAnchors({x0, 1 - 50.0f / 64.0f}, {x0 + 54.0f / 320.0f, 1 - 14.0f / 64.0f});
        // With no size delta the segment is exactly the rectangle between its anchors, so it
        // follows the frame if angerSize changes.
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        engine::ui::Image* img = AddImage(seg, gr.GetSprite("anger_segment"));
        img->type = engine::ui::Image::Type::Filled;
        img->fillMethod = engine::ui::Image::FillMethod::Horizontal;
        img->fillAmount = 0;
        auto* anim = seg->AddComponent<ImageFillAnim>();
        anim->m_Image = img;
        anim->m_AnimationTime = d.angerFillTime;
        combos->m_AngerAnimations[static_cast<size_t>(i)] = anim;
    }
}

}  // namespace

// Runs in order of need: canvas and sprites first, then the ring, fighters and bars, then the
// managers that point at them, and last the counters and HUD that hang on those managers. A
// missing worldRoot falls back to root.
void BuildFightObjects(GameplayBuild& build) {
    const FightSceneData d;
    engine::Transform* root = build.root ? build.root->transform() : nullptr;
    engine::Transform* world = build.worldRoot ? build.worldRoot->transform() : root;
    // Written back into build, so BuildHudObjects and the caller use this same canvas instead of
    // making another.
    if (!build.hudCanvas) build.hudCanvas = engine::ui::CreateCanvas("HUD", 10);
    engine::Transform* canvas = build.hudCanvas->transform();

    GlobalResources* gr = GlobalResources::Instance();
    // An existing instance is reused as it is; only a new one is created under the root and loads
    // its scene data here.
    if (!gr) {
        engine::GameObject* go = engine::GameObject::Create("GlobalResources", root);
        gr = go->AddComponent<GlobalResources>();
        gr->LoadSceneData(build.fxRoot ? build.fxRoot->transform() : nullptr);
    }
    // The name tables are built by Initialize at match start; the objects
    // made here look their sprites up now.
    if (gr->m_ElementSprites.empty()) gr->Initialize();

    // The ring behind the fighters, sized to the screen's width.
    engine::GameObject* ringGo = engine::GameObject::Create("Ring", world);
    ringGo->transform()->SetLocalPosition(d.ringPosition);
    auto* ring = ringGo->AddComponent<engine::SpriteRenderer>();
    ring->SetSortingLayerID(engine::SortingLayer::Background);
    if (const engine::Sprite* place = gr->GetSprite("Place_0"); place && place->worldSize().x > 0) {
        // One factor for both axes keeps the art's proportions: a sprite 2.9 units wide would get
        // k = 2. The check above avoids dividing by zero, and without a usable sprite the ring
        // keeps its default scale.
        const float k = d.ringWidth / place->worldSize().x;
        ringGo->transform()->SetLocalScale({k, k, 1});
    }

    const Fighter player = MakeFighter("PlayerLuchador", world, *gr, d.playerPosition, false, d);
    const Fighter enemy = MakeFighter("EnemyLuchador", world, *gr, d.enemyPosition, true, d);

    // The bars mirror each other, each filling from its own screen edge. On the 320-wide base they
    // take 6 + 148 units per side, which leaves 12 between them.
    HealthBar* playerBar = MakeBar("PlayerHealth", canvas, *gr, {0, 1}, {6, -17}, d, false);
    HealthBar* enemyBar = MakeBar("EnemyHealth", canvas, *gr, {1, 1}, {-6, -17}, d, true);
    auto smallText = [&](const char* name, Vector2 anchor, Vector2 pos, engine::ui::TextAnchor align) {
        return AddText(Place(name, canvas, anchor, pos, {70, 12}), "0", 9, align, {0.9f, 0.9f, 1, 1});
    };

    // The managers share one object, and BuildHudObjects adds its own driver and key shortcuts to
    // it through hud->gameObject().
    engine::GameObject* managers = engine::GameObject::Create("FightManagers", root);
    auto* fight = managers->AddComponent<FightManager>();
    auto* combos = managers->AddComponent<HUDCombosManager>();
    auto* hud = managers->AddComponent<HudManager>();
    managers->AddComponent<FightAutomation>();
    fight->m_PlayerHealth = playerBar;
    fight->m_EnemyHealth = enemyBar;
    fight->m_PlayerLuchador = player.anim;
    fight->m_EnemyLuchador = enemy.anim;
    fight->m_RingImage = ring;
    fight->m_CurrentPlayerHealth_txt = smallText("PlayerHealthText", {0, 1}, {10, -42}, engine::ui::TextAnchor::MiddleLeft);
    // The box starts at 84 and is 70 wide, so its right edge is at 154, level with the end of the
    // health bar (6 + 148). The enemy's text mirrors this.
    fight->m_CurrentPlayerHealthUP_txt =
        smallText("PlayerDamageText", {0, 1}, {84, -42}, engine::ui::TextAnchor::MiddleRight);
    fight->m_CurrentEnemyHealth_txt = smallText("EnemyHealthText", {1, 1}, {-10, -42}, engine::ui::TextAnchor::MiddleRight);
    fight->m_CurrentEnemyHealthUP_txt =
        smallText("EnemyDamageText", {1, 1}, {-84, -42}, engine::ui::TextAnchor::MiddleLeft);
    // The damage texts are percentages.
    for (engine::ui::Text* t : {fight->m_CurrentPlayerHealthUP_txt, fight->m_CurrentEnemyHealthUP_txt})
        if (auto* go = t->gameObject()) go->SetActive(false);

    BuildCounters(combos, canvas, *gr, d);
    BuildHudObjects(build, hud);
    // Matches resume the world's saved round.
    hud->m_continue = true;

    Zanel::Analytics::EnsureAnalytics();
}

}  // namespace scenes
