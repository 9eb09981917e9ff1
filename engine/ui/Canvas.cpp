#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> list;
    return list;
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct VisitState {
    float alpha;
    bool interactable;
    bool blocks;
    int clip;
};

void Visit(const Transform* t, VisitState s, bool root, std::vector<GraphicEntry>& out, std::vector<Rect>& clips) {
    GameObject* go = t->gameObject();
    if (go->IsDestroyed() || !go->activeSelf()) return;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    for (const auto& c : go->components()) {
        Component* comp = c.get();
        if (comp->IsDestroyed()) continue;
        if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
            if (!cg->enabled()) continue;
            if (cg->ignoreParentGroups) s = {cg->alpha, cg->interactable, cg->blocksRaycasts, s.clip};
            else s = {s.alpha * cg->alpha, s.interactable && cg->interactable, s.blocks && cg->blocksRaycasts, s.clip};
        } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (!graphic && g->enabled()) graphic = g;
        } else if (auto* m = dynamic_cast<Mask*>(comp)) {
            if (m->enabled()) mask = m;
        } else if (!root) {
            if (auto* nested = dynamic_cast<Canvas*>(comp); nested && !nested->enabled()) return;
        }
    }
    if (graphic) out.push_back({graphic, s.alpha, s.interactable, s.blocks, !(mask && !mask->showMaskGraphic), s.clip});
    if (mask) {
        if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
            Rect r = rt->ScreenRect();
            if (s.clip >= 0) r = Intersect(clips[static_cast<size_t>(s.clip)], r);
            clips.push_back(r);
            s.clip = static_cast<int>(clips.size()) - 1;
        }
    }
    for (const Transform* child : t->children()) Visit(child, s, false, out, clips);
}
}  // namespace

void Canvas::Awake() {
    if (!rectTransform())
        Log::Error("Canvas '" + gameObject()->name() + "' needs a RectTransform (create it with CreateWith<RectTransform>)");
}

void Canvas::OnEnable() {
    Register();
    UISystem::Ensure();
    UpdateCanvasLayout(true);
}

void Canvas::OnDisable() { Unregister(); }
void Canvas::OnDestroy() { Unregister(); }

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Canvas::rootCanvas() const {
    const Canvas* found = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return const_cast<Canvas*>(found);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScale(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return m_ScaleFactor;
}

void Canvas::UpdateCanvasLayout(bool force) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (isRootCanvas()) {
        int w = Screen::width(), h = Screen::height();
        float s = scaleFactor();
        if (!(s > 0)) s = 1;
        if (force || w != m_LastScreenW || h != m_LastScreenH || s != m_LastScale) {
            m_LastScreenW = w;
            m_LastScreenH = h;
            m_LastScale = s;
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetPivot({0.5f, 0.5f});
            rt->SetSizeDelta({static_cast<float>(w) / s, static_cast<float>(h) / s});
            Vector3 world{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0};
            Transform* parent = rt->parent();
            Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
            rt->SetLocalScale({ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1});
            rt->SetRotationZ(0);
            rt->SetPosition(world);
        }
    }
    rt->ApplyLayout();
}

void Canvas::CollectGraphics(std::vector<GraphicEntry>& out, std::vector<Rect>& clips) const {
    out.clear();
    clips.clear();
    if (!gameObject()->activeInHierarchy()) return;
    Visit(transform(), {1, true, true, -1}, true, out, clips);
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Registry(); }

void Canvas::Register() {
    if (m_Registered || !isRootCanvas()) return;
    Registry().push_back(this);
    m_Registered = true;
    RegisterOverlay();
}

void Canvas::Unregister() {
    if (!m_Registered) return;
    std::erase(Registry(), this);
    m_Registered = false;
    UnregisterOverlay();
}

float CanvasScaler::ComputeScale(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    float sw = screenWidth / referenceResolution.x;
    float sh = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sw, sh);
        case ScreenMatchMode::Shrink: return std::max(sw, sh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float m = Mathf::Clamp01(matchWidthOrHeight);
            float logAvg = Mathf::LerpUnclamped(std::log2(sw), std::log2(sh), m);
            return std::pow(2.0f, logAvg);
        }
    }
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    return GameObject::CreateWith<RectTransform>(std::move(name), parent);
}

GameObject* CreateCanvas(std::string name, int sortingOrder, Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(std::move(name), parent);
    if (!go) return nullptr;
    go->AddComponent<CanvasScaler>();
    go->AddComponent<GraphicRaycaster>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->UpdateCanvasLayout(true);
    return go;
}

}  // namespace engine::ui
