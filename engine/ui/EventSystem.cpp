#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

void InteractiveBehaviour::OnDisable() {
    if (UISystem* s = UISystem::Current()) s->Forget(this);
}

void InteractiveBehaviour::OnDestroy() {
    if (UISystem* s = UISystem::Current()) s->Forget(this);
}

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<UISystem>() : nullptr;
}

UISystem* UISystem::Ensure() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    if (auto* s = rt->GetSystem<UISystem>()) return s;
    return &rt->AddSystem<UISystem>();
}

UISystem& UISystem::Install(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<UISystem>()) return *s;
    return runtime.AddSystem<UISystem>();
}

void UISystem::Forget(const InteractiveBehaviour* h) {
    GameObject* go = h->gameObject();
    if (m_Press == go) {
        m_Press = nullptr;
        m_Data.pointerPress = nullptr;
    }
    if (m_Drag == go) {
        m_Drag = nullptr;
        m_Data.pointerDrag = nullptr;
        m_Data.dragging = false;
    }
    if (m_Hover == go) m_Hover = nullptr;
    if (m_Selected && static_cast<const InteractiveBehaviour*>(m_Selected) == h) m_Selected = nullptr;
    if (!m_Press && !m_Drag) m_PressActive = false;
}

void UISystem::SceneUnloading() {
    m_Press = m_Drag = m_Hover = nullptr;
    m_Selected = nullptr;
    m_PressActive = false;
    m_Data = {};
}

void UISystem::SetSelected(Selectable* s) {
    if (m_Selected == s) return;
    Selectable* old = m_Selected;
    m_Selected = s;
    if (old) old->OnDeselect();
}

void UISystem::SortCanvases() {
    m_Sorted.clear();
    for (Canvas* c : Canvas::ActiveCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        const GraphicRaycaster* ray = c->raycaster();
        if (!ray || !ray->enabled()) continue;
        m_Sorted.push_back(c);
    }
    // Highest order first; among equals the later canvas is on top. An
    // insertion sort: few canvases, and std::stable_sort would allocate.
    for (size_t i = 1; i < m_Sorted.size(); ++i) {
        Canvas* c = m_Sorted[i];
        size_t j = i;
        for (; j > 0 && m_Sorted[j - 1]->sortingOrder <= c->sortingOrder; --j) m_Sorted[j] = m_Sorted[j - 1];
        m_Sorted[j] = c;
    }
}

template <typename Visit>
void UISystem::VisitHits(Vector2 screen, Visit&& visit) {
    SortCanvases();
    for (Canvas* c : m_Sorted) {
        c->CollectGraphics(m_Entries, m_Clips);
        for (size_t i = m_Entries.size(); i-- > 0;) {
            const GraphicEntry& e = m_Entries[i];
            if (!e.blocksRaycasts || !e.graphic->raycastTarget) continue;
            if (e.clip >= 0 && !m_Clips[static_cast<size_t>(e.clip)].Contains(screen)) continue;
            if (!e.graphic->Raycast(screen)) continue;
            if (visit(RaycastResult{e.graphic, e.graphic->gameObject(), c, e.interactable})) return;
        }
    }
}

void UISystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    VisitHits(screen, [&out](const RaycastResult& hit) {
        out.push_back(hit);
        return false;
    });
}

RaycastResult UISystem::RaycastTop(Vector2 screen) {
    RaycastResult top;
    VisitHits(screen, [&top](const RaycastResult& hit) {
        top = hit;
        return true;
    });
    return top;
}

GameObject* UISystem::FindHandlerObject(Graphic* g, Wants wants) const {
    if (!g) return nullptr;
    for (Transform* t = g->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->*wants)()) return t->gameObject();
        }
    }
    return nullptr;
}

void UISystem::Dispatch(GameObject* go, Wants wants, Call call) {
    if (!go) return;
    // By index: a handler may add components while it runs.
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && (h->*wants)()) (h->*call)(m_Data);
    }
}

namespace {
Selectable* SelectableOf(Graphic* g) {
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->enabled()) return s;
    return nullptr;
}
}  // namespace

void UISystem::BeforeUpdate() {
    for (Canvas* c : Canvas::ActiveCanvases()) c->UpdateCanvasLayout();
    ProcessPointer();
}

void UISystem::ProcessPointer() {
    Vector3 mp = Input::mousePosition();
    Vector2 pos{mp.x, mp.y};
    m_Data.delta = pos - m_LastPosition;
    m_LastPosition = pos;
    m_Data.position = pos;

    RaycastResult hit = RaycastTop(pos);
    m_PointerOverUI = hit.graphic != nullptr;
    m_Data.pointerCurrentRaycast = hit.graphic;

    GameObject* hover = FindHandlerObject(hit.graphic, &PointerHandler::HandlesHover);
    if (hover != m_Hover) {
        GameObject* old = m_Hover;
        m_Hover = hover;
        Dispatch(old, &PointerHandler::HandlesHover, &PointerHandler::OnPointerExit);
        Dispatch(m_Hover, &PointerHandler::HandlesHover, &PointerHandler::OnPointerEnter);
    }

    if (Input::RawPointerDown()) {
        if (hit.graphic) Input::ClaimPointer();
        m_Data.pressPosition = pos;
        m_Data.dragging = false;
        m_Data.eligibleForClick = true;
        Selectable* sel = SelectableOf(hit.graphic);
        SetSelected(sel && sel->IsInteractable() ? sel : nullptr);
        m_Press = FindHandlerObject(hit.graphic, &PointerHandler::HandlesPress);
        m_Drag = FindHandlerObject(hit.graphic, &PointerHandler::HandlesDrag);
        m_Data.pointerPress = m_Press;
        m_Data.pointerDrag = m_Drag;
        m_PressActive = m_Press || m_Drag;
        Dispatch(m_Press, &PointerHandler::HandlesPress, &PointerHandler::OnPointerDown);
        return;
    }

    if (!m_PressActive) return;

    if (Input::RawPointerHeld()) {
        if (m_Drag && !m_Data.dragging && (pos - m_Data.pressPosition).magnitude() >= dragThreshold) {
            m_Data.dragging = true;
            Dispatch(m_Drag, &PointerHandler::HandlesDrag, &PointerHandler::OnBeginDrag);
            // A drag owned by another object (a scroll view around a button)
            // ends the press without a click.
            if (m_Press && m_Press != m_Drag) {
                GameObject* press = m_Press;
                m_Press = nullptr;
                m_Data.eligibleForClick = false;
                Dispatch(press, &PointerHandler::HandlesPress, &PointerHandler::OnPointerUp);
                m_Data.pointerPress = nullptr;
            }
        }
        if (m_Drag && m_Data.dragging && m_Data.delta != Vector2{})
            Dispatch(m_Drag, &PointerHandler::HandlesDrag, &PointerHandler::OnDrag);
        return;
    }

    if (Input::RawPointerUp()) {
        GameObject* press = m_Press;
        GameObject* drag = m_Data.dragging ? m_Drag : nullptr;
        m_Press = nullptr;
        m_Drag = nullptr;
        m_PressActive = false;
        if (press) {
            Dispatch(press, &PointerHandler::HandlesPress, &PointerHandler::OnPointerUp);
            GameObject* release = FindHandlerObject(hit.graphic, &PointerHandler::HandlesPress);
            if (release == press && m_Data.eligibleForClick)
                Dispatch(press, &PointerHandler::HandlesPress, &PointerHandler::OnPointerClick);
        }
        if (drag) Dispatch(drag, &PointerHandler::HandlesDrag, &PointerHandler::OnEndDrag);
        m_Data.dragging = false;
        m_Data.eligibleForClick = false;
        m_Data.pointerPress = m_Data.pointerDrag = nullptr;
        return;
    }
    // The release was never seen (the pointer state was reset).
    m_Press = m_Drag = nullptr;
    m_PressActive = false;
    m_Data.dragging = false;
}

std::vector<RaycastResult> UIQuery::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> out;
    if (UISystem* s = UISystem::Ensure()) s->RaycastAll(screen, out);
    return out;
}

Button* UIQuery::FindButton(std::string_view path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<Button>() : nullptr;
}

bool UIQuery::ClickButton(std::string_view path) {
    Button* b = FindButton(path);
    return b && b->Click();
}

std::vector<std::string> UIQuery::ListButtons() {
    std::vector<std::string> out;
    for (Canvas* c : Canvas::ActiveCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        std::vector<Button*> buttons;
        c->gameObject()->GetComponentsInChildren<Button>(buttons);
        for (Button* b : buttons)
            if (b->isActiveAndEnabled() && b->IsInteractable()) out.push_back(b->gameObject()->Path());
    }
    return out;
}

}  // namespace engine::ui
