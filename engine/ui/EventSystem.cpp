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

void UISystem::Forget(const PointerHandler* h) {
    if (m_Press == h) {
        m_Press = nullptr;
        m_Data.pointerPress = nullptr;
    }
    if (m_Drag == h) {
        m_Drag = nullptr;
        m_Data.pointerDrag = nullptr;
        m_Data.dragging = false;
    }
    if (m_Hover == h) m_Hover = nullptr;
    if (m_Selected && static_cast<const PointerHandler*>(m_Selected) == h) m_Selected = nullptr;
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
        auto* ray = c->gameObject()->GetComponent<GraphicRaycaster>();
        if (!ray || !ray->enabled()) continue;
        m_Sorted.push_back(c);
    }
    // Highest order first; among equals the later canvas is on top.
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    for (size_t i = 0, j = m_Sorted.size(); i < j;) {
        size_t k = i;
        while (k < j && m_Sorted[k]->sortingOrder == m_Sorted[i]->sortingOrder) ++k;
        std::reverse(m_Sorted.begin() + static_cast<long>(i), m_Sorted.begin() + static_cast<long>(k));
        i = k;
    }
}

void UISystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    SortCanvases();
    for (Canvas* c : m_Sorted) {
        c->CollectGraphics(m_Entries, m_Clips);
        for (size_t i = m_Entries.size(); i-- > 0;) {
            const GraphicEntry& e = m_Entries[i];
            if (!e.blocksRaycasts || !e.graphic->raycastTarget) continue;
            if (e.clip >= 0 && !m_Clips[static_cast<size_t>(e.clip)].Contains(screen)) continue;
            if (!e.graphic->Raycast(screen)) continue;
            out.push_back({e.graphic, e.graphic->gameObject(), c, e.interactable});
        }
    }
}

RaycastResult UISystem::RaycastTop(Vector2 screen) {
    SortCanvases();
    for (Canvas* c : m_Sorted) {
        c->CollectGraphics(m_Entries, m_Clips);
        for (size_t i = m_Entries.size(); i-- > 0;) {
            const GraphicEntry& e = m_Entries[i];
            if (!e.blocksRaycasts || !e.graphic->raycastTarget) continue;
            if (e.clip >= 0 && !m_Clips[static_cast<size_t>(e.clip)].Contains(screen)) continue;
            if (!e.graphic->Raycast(screen)) continue;
            return {e.graphic, e.graphic->gameObject(), c, e.interactable};
        }
    }
    return {};
}

PointerHandler* UISystem::FindHandler(Graphic* g, bool (PointerHandler::*wants)() const) const {
    if (!g) return nullptr;
    for (Transform* t = g->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->*wants)()) return h;
        }
    }
    return nullptr;
}

namespace {
GameObject* ObjectOf(PointerHandler* h) {
    auto* c = dynamic_cast<Component*>(h);
    return c ? c->gameObject() : nullptr;
}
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

    PointerHandler* hover = FindHandler(hit.graphic, &PointerHandler::HandlesHover);
    if (hover != m_Hover) {
        PointerHandler* old = m_Hover;
        m_Hover = hover;
        if (old) old->OnPointerExit(m_Data);
        if (m_Hover) m_Hover->OnPointerEnter(m_Data);
    }

    if (Input::RawPointerDown()) {
        if (hit.graphic) Input::ClaimPointer();
        m_Data.pressPosition = pos;
        m_Data.dragging = false;
        m_Data.eligibleForClick = true;
        Selectable* sel = SelectableOf(hit.graphic);
        SetSelected(sel && sel->IsInteractable() ? sel : nullptr);
        m_Press = FindHandler(hit.graphic, &PointerHandler::HandlesPress);
        m_Drag = FindHandler(hit.graphic, &PointerHandler::HandlesDrag);
        m_Data.pointerPress = ObjectOf(m_Press);
        m_Data.pointerDrag = ObjectOf(m_Drag);
        m_PressActive = m_Press || m_Drag;
        if (m_Press) m_Press->OnPointerDown(m_Data);
        return;
    }

    if (!m_PressActive) return;

    if (Input::RawPointerHeld()) {
        if (m_Drag && !m_Data.dragging && (pos - m_Data.pressPosition).magnitude() >= dragThreshold) {
            m_Data.dragging = true;
            m_Drag->OnBeginDrag(m_Data);
            // A drag owned by someone else (a scroll view around a button)
            // ends the press without a click.
            if (m_Press && m_Press != m_Drag) {
                PointerHandler* press = m_Press;
                m_Press = nullptr;
                m_Data.eligibleForClick = false;
                press->OnPointerUp(m_Data);
                m_Data.pointerPress = nullptr;
            }
        }
        if (m_Drag && m_Data.dragging && m_Data.delta != Vector2{}) m_Drag->OnDrag(m_Data);
        return;
    }

    if (Input::RawPointerUp()) {
        PointerHandler* press = m_Press;
        PointerHandler* drag = m_Data.dragging ? m_Drag : nullptr;
        m_Press = nullptr;
        m_Drag = nullptr;
        m_PressActive = false;
        if (press) {
            press->OnPointerUp(m_Data);
            PointerHandler* release = FindHandler(hit.graphic, &PointerHandler::HandlesPress);
            if (release == press && m_Data.eligibleForClick) press->OnPointerClick(m_Data);
        }
        if (drag) drag->OnEndDrag(m_Data);
        m_Data.dragging = false;
        m_Data.eligibleForClick = false;
        m_Data.pointerPress = m_Data.pointerDrag = nullptr;
        return;
    }
    // The pointer went up without this system seeing it (a frame skipped).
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
