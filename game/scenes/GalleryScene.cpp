#include "game/scenes/GalleryScene.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/CharacterResources.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::ui::RectTransform;

constexpr const char* kSceneName = "Gallery";
constexpr const char* kDriverName = "gallery";
constexpr float kCanvasWidth = 320;
constexpr float kHeader = 44;
constexpr float kFooter = 22;
constexpr float kGridHeight = 568 - kHeader - kFooter;
const Color kBackground{0.11f, 0.12f, 0.17f, 1};
const Color kCellFrame{0.22f, 0.24f, 0.32f, 1};
const Color kTitleColour{1.0f, 0.84f, 0.25f, 1};
const Color kLabelColour{0.92f, 0.93f, 0.97f, 1};

// Long names break after the underscore nearest their middle, so a label can
// use two lines at a readable size and still reads as the exact name.
std::string LabelFor(const std::string& name) {
    constexpr size_t kOneLine = 15;
    if (name.size() <= kOneLine) return name;
    size_t best = std::string::npos;
    for (size_t i = name.find('_'); i != std::string::npos; i = name.find('_', i + 1)) {
        const auto off = [&](size_t j) { return j > name.size() / 2 ? j - name.size() / 2 : name.size() / 2 - j; };
        if (i + 1 < name.size() && (best == std::string::npos || off(i) < off(best))) best = i;
    }
    return best == std::string::npos ? name : name.substr(0, best + 1) + "\n" + name.substr(best + 1);
}

RectTransform* Rect(engine::GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Places `rt` by its top-left corner, in canvas units from the canvas's top-left.
void PlaceTopLeft(RectTransform* rt, float x, float y, float w, float h) {
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({x, -y});
    rt->SetSizeDelta({w, h});
}

engine::ui::Text* MakeText(engine::Transform* parent, const char* name, int size, Color colour,
                           engine::ui::TextAnchor align) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    auto* t = go->AddComponent<engine::ui::Text>();
    t->fontSize = size;
    t->color = colour;
    t->alignment = align;
    t->raycastTarget = false;
    auto* shadow = go->AddComponent<engine::ui::Shadow>();
    shadow->effectColor = Color(0, 0, 0, 0.8f);
    return t;
}

std::vector<std::string> GlobalAtlasNames() {
    std::vector<std::string> out;
    std::ifstream in(engine::Assets::Path("atlas/index.json"), std::ios::binary);
    if (!in) return out;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("atlases") || !j["atlases"].is_array()) return out;
    for (const auto& n : j["atlases"])
        if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

void AddPages(std::vector<GalleryController::Page>& pages, const std::string& group, bool effects, int first,
              int count) {
    const int per = effects ? GalleryController::kEffectColumns * GalleryController::kEffectRows
                            : GalleryController::kSpriteColumns * GalleryController::kSpriteRows;
    const int groupPages = std::max(1, (count + per - 1) / per);
    for (int p = 0; p < groupPages; ++p)
        pages.push_back({group, effects, first + p * per, std::min(per, count - p * per), p, groupPages});
}

}  // namespace

namespace scenes {

void RegisterGalleryScene() {
    engine::SceneManager::RegisterScene(kSceneName, [](const engine::Scene&) { BuildGalleryScene(); });
}

void BuildGalleryScene() {
    engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
    camObj->transform()->SetPosition({0, 0, -10});
    auto* camera = camObj->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = kBackground;

    // The same tables a match loads; the effect templates stay inactive under it.
    engine::GameObject* resObj = engine::GameObject::Create("GlobalResources");
    auto* gr = resObj->AddComponent<GlobalResources>();
    gr->LoadSceneData(resObj->transform());
    gr->Initialize();

    auto* controller = engine::GameObject::Create("Gallery")->AddComponent<GalleryController>();
    controller->m_Camera = camera;
    auto& items = controller->m_Items;
    auto& pages = controller->m_Pages;
    for (const std::string& atlasName : GlobalAtlasNames()) {
        engine::SpriteAtlasPtr atlas = engine::SpriteAtlas::LoadCached("atlas/" + atlasName + ".json");
        if (!atlas) continue;
        const int first = static_cast<int>(items.size());
        for (const engine::Sprite* s : atlas->sprites()) items.push_back({s->name, s, nullptr});
        AddPages(pages, atlasName, false, first, static_cast<int>(items.size()) - first);
    }
    for (int w = 0; w < 5; ++w) {
        const std::string path = CharacterResources::PathOfWorld(w);
        auto res = CharacterResources::Load(path);
        if (!res) continue;
        const int first = static_cast<int>(items.size());
        for (const engine::Sprite* s : res->m_SpriteContainer)
            if (s) items.push_back({s->name, s, nullptr});
        AddPages(pages, path.substr(path.find('/') + 1), false, first, static_cast<int>(items.size()) - first);
    }
    {
        const int first = static_cast<int>(items.size());
        for (engine::ParticleSystem* ps : gr->m_ElementParticlesContainer)
            if (ps) items.push_back({ps->gameObject()->name(), nullptr, ps});
        if (static_cast<int>(items.size()) > first)
            AddPages(pages, "effects", true, first, static_cast<int>(items.size()) - first);
    }
    if (pages.empty()) pages.push_back({"no art found in " + engine::Assets::Root().string(), false, 0, 0, 0, 1});

    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    controller->m_Title = MakeText(canvas->transform(), "Title", 13, kTitleColour, engine::ui::TextAnchor::MiddleCenter);
    controller->m_Title->resizeTextForBestFit = true;
    controller->m_Title->resizeTextMinSize = 8;
    controller->m_Title->resizeTextMaxSize = 13;
    PlaceTopLeft(Rect(controller->m_Title->gameObject()), 4, 4, kCanvasWidth - 8, kHeader - 8);
    controller->m_Hint = MakeText(canvas->transform(), "Hint", 8, kLabelColour, engine::ui::TextAnchor::MiddleCenter);
    PlaceTopLeft(Rect(controller->m_Hint->gameObject()), 4, 568 - kFooter, kCanvasWidth - 8, kFooter - 2);

    // One pool of cells for every page; a page change re-lays them out.
    const int cells = GalleryController::kSpriteColumns * GalleryController::kSpriteRows;
    for (int i = 0; i < cells; ++i) {
        GalleryController::Cell c;
        c.root = engine::ui::CreateUIObject("Cell" + std::to_string(i), canvas->transform());
        engine::GameObject* frame = engine::ui::CreateUIObject("Frame", c.root->transform());
        Rect(frame)->Stretch(2, 2, 2, 2);
        c.frame = frame->AddComponent<engine::ui::Image>();
        c.frame->color = kCellFrame;
        c.frame->raycastTarget = false;
        engine::GameObject* pic = engine::ui::CreateUIObject("Picture", c.root->transform());
        c.picture = pic->AddComponent<engine::ui::Image>();
        c.picture->preserveAspect = true;
        c.picture->raycastTarget = false;
        c.label = MakeText(c.root->transform(), "Label", 7, kLabelColour, engine::ui::TextAnchor::UpperCenter);
        c.label->resizeTextForBestFit = true;
        c.label->resizeTextMinSize = 5;
        c.label->resizeTextMaxSize = 8;
        c.label->lineSpacing = 0.9f;
        engine::ParticleSettings none;
        none.playOnAwake = false;
        none.maxParticles = 1;
        c.anchor = engine::GameObject::Create("EffectAnchor" + std::to_string(i))
                       ->AddComponent<engine::ParticleSystem>(none);
        controller->m_Cells.push_back(c);
    }
}

}  // namespace scenes

void GalleryController::Awake() {
    engine::Automation::AddStateSection(kDriverName, [this] {
        nlohmann::json names = nlohmann::json::array();
        const Page& p = currentPage();
        for (int i = 0; i < p.count; ++i) names.push_back(m_Items[static_cast<size_t>(p.first + i)].name);
        return nlohmann::json{{"page", m_Page},           {"pages", pageCount()},  {"group", p.group},
                              {"effects", p.effects},     {"sprites", m_SpriteCount}, {"effectCount", m_EffectCount},
                              {"names", names}};
    });
    engine::Automation::AddCommand(kDriverName, [this](const nlohmann::json& req) {
        if (req.contains("page") && req["page"].is_number_integer()) SetPage(req["page"].get<int>());
        else if (req.contains("step") && req["step"].is_number_integer()) SetPage(m_Page + req["step"].get<int>());
        else return nlohmann::json{{"ok", false}, {"error", "gallery needs an integer \"page\" or \"step\""}};
        return nlohmann::json{{"ok", true}, {"page", m_Page}, {"pages", pageCount()}, {"group", currentPage().group}};
    });
}

void GalleryController::OnDestroy() {
    engine::Automation::RemoveStateSection(kDriverName);
    engine::Automation::RemoveCommand(kDriverName);
}

void GalleryController::Start() {
    m_SpriteCount = static_cast<int>(std::count_if(m_Items.begin(), m_Items.end(), [](const Item& i) { return i.sprite; }));
    m_EffectCount = static_cast<int>(m_Items.size()) - m_SpriteCount;
    engine::Log::Info("Gallery: " + std::to_string(m_SpriteCount) + " sprites, " + std::to_string(m_EffectCount) +
                      " effects, " + std::to_string(pageCount()) + " pages");
    SetPage(0);
}

int GalleryController::cellsInUse() const { return m_Pages.empty() ? 0 : currentPage().count; }

void GalleryController::SetPage(int page) {
    if (m_Pages.empty()) return;
    const int n = pageCount();
    m_Page = ((page % n) + n) % n;
    const Page& p = currentPage();
    const int cols = p.effects ? kEffectColumns : kSpriteColumns;
    const int rows = p.effects ? kEffectRows : kSpriteRows;
    const float w = kCanvasWidth / static_cast<float>(cols);
    const float h = kGridHeight / static_cast<float>(rows);
    for (size_t i = 0; i < m_Cells.size(); ++i) {
        Cell& c = m_Cells[i];
        c.anchor->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        const bool used = static_cast<int>(i) < p.count;
        c.root->SetActive(used);
        if (!used) continue;
        const Item& item = m_Items[static_cast<size_t>(p.first) + i];
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        PlaceTopLeft(Rect(c.root), static_cast<float>(col) * w, kHeader + static_cast<float>(row) * h, w, h);
        const float labelH = p.effects ? 14.0f : 19.0f;
        auto* pic = Rect(c.picture->gameObject());
        pic->SetAnchors({0, 0}, {1, 1});
        pic->SetOffsetMin({5, labelH + 2});
        pic->SetOffsetMax({-5, -5});
        auto* label = Rect(c.label->gameObject());
        label->SetAnchors({0, 0}, {1, 0});
        label->SetPivot({0.5f, 0});
        label->SetAnchoredPosition({0, 2});
        label->SetSizeDelta({-4, labelH});
        c.frame->gameObject()->SetActive(!p.effects);  // the effects draw under the UI
        c.picture->gameObject()->SetActive(item.sprite != nullptr);
        c.picture->sprite = item.sprite;
        c.label->text = p.effects ? item.name : LabelFor(item.name);
    }
    std::string title = (p.effects ? "EFFECTS  " : "SPRITES  ") + p.group;
    if (p.groupPages > 1) title += "  " + std::to_string(p.indexInGroup + 1) + "/" + std::to_string(p.groupPages);
    if (m_Title) m_Title->text = title;
    if (m_Hint)
        m_Hint->text = "page " + std::to_string(m_Page + 1) + " of " + std::to_string(n) +
                       "  -  arrow keys or tap the left / right side";
    m_AnchorsPlaced = false;
    m_ReplayTimer = 0;
}

engine::ui::Rect GalleryController::PictureRect(int i) const {
    const Cell& c = m_Cells[static_cast<size_t>(i)];
    return currentPage().effects ? Rect(c.root)->ScreenRect() : Rect(c.picture->gameObject())->ScreenRect();
}

void GalleryController::PlaceAnchors() {
    if (!m_Camera) return;
    for (int i = 0; i < cellsInUse(); ++i) {
        const Vector2 centre = PictureRect(i).center();
        engine::Vector3 world = m_Camera->ScreenToWorldPoint({centre.x, centre.y, 10});
        world.z = 0;
        m_Cells[static_cast<size_t>(i)].anchor->transform()->SetPosition(world);
    }
    m_AnchorsPlaced = true;
}

void GalleryController::ReplayEffects() {
    const Page& p = currentPage();
    if (!p.effects) return;
    for (int i = 0; i < p.count; ++i) {
        const Item& item = m_Items[static_cast<size_t>(p.first + i)];
        // The match's own pool: the first call copies the effect, later ones replay that copy.
        Fx_Manager::PlayAt(m_Cells[static_cast<size_t>(i)].anchor, item.effect, item.name);
    }
}

void GalleryController::Update() {
    using engine::Input;
    int step = 0;
    if (Input::GetKeyDown(engine::KeyCode::Right) || Input::GetKeyDown(engine::KeyCode::Space)) step = 1;
    if (Input::GetKeyDown(engine::KeyCode::Left)) step = -1;
    if (Input::GetMouseButtonDown(0)) {
        const float x = Input::mousePosition().x, third = static_cast<float>(engine::Screen::width()) / 3;
        if (x > 2 * third) step = 1;
        else if (x < third) step = -1;
    }
    if (step) SetPage(m_Page + step);
    if (!m_AnchorsPlaced) PlaceAnchors();
    if (currentPage().effects) {
        m_ReplayTimer -= engine::Time::deltaTime();
        if (m_ReplayTimer <= 0) {
            m_ReplayTimer = kReplaySeconds;
            ReplayEffects();
        }
    }
}
