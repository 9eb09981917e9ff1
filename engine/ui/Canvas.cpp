#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> list;
    return list;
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
    if (!m_Tree) m_Tree = std::make_unique<CanvasTree>();
    m_Tree->Collect(*transform(), out, clips);
}

GraphicRaycaster* Canvas::raycaster() const {
    if (m_RaycasterVersion != Transform::hierarchyVersion()) {
        m_Raycaster = gameObject()->GetComponent<GraphicRaycaster>();
        m_RaycasterVersion = Transform::hierarchyVersion();
    }
    return m_Raycaster && !m_Raycaster->IsDestroyed() ? m_Raycaster : nullptr;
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
