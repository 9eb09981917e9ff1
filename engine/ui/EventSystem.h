#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace engine::ui {

class Graphic;
class Button;
class Selectable;

// The primary pointer as UI handlers see it. Positions are screen pixels,
// origin bottom-left.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;           // since the previous frame
    Vector2 pressPosition;
    Graphic* pointerCurrentRaycast = nullptr;  // top graphic under the pointer now
    GameObject* pointerPress = nullptr;        // object of the press handler
    GameObject* pointerDrag = nullptr;         // object of the drag handler
    bool dragging = false;
    bool eligibleForClick = false;
};

// Receives pointer events. The UI system sends a press to the nearest object
// (the hit graphic's or an ancestor) with a handler that takes presses, and a
// drag to the nearest with one that takes drags (they may differ: a button
// inside a scroll view); every such handler on that object gets the event.
// Components implementing it derive from InteractiveBehaviour.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual bool HandlesHover() const { return false; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

// A component that handles pointer events. Disabling or destroying it makes
// the UI system forget it, so no event reaches a dead handler.
class InteractiveBehaviour : public Component, public PointerHandler {
public:
    void OnDisable() override;
    void OnDestroy() override;
};

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
    bool interactable = true;  // the canvas groups above allow interaction
};

// Routes the pointer to the UI before the components' Update: hit-tests the
// enabled canvases (highest sortingOrder first, top-most graphic first),
// claims presses that land on a raycast target so they do not reach the
// board, and sends press, release, click, hover and drag events.
class UISystem : public RuntimeSystem {
public:
    UISystem();
    ~UISystem() override;

    // The system of the current Runtime, added on first use.
    static UISystem* Ensure();
    static UISystem* Current();
    static UISystem& Install(Runtime& runtime);

    void BeforeUpdate() override;
    void SceneUnloading() override;

    // Top-most hit across canvases, or an empty result.
    RaycastResult RaycastTop(Vector2 screen);
    void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out);

    // Whether the last pointer update found a UI graphic under the pointer.
    bool IsPointerOverGameObject() const { return m_PointerOverUI; }

    Selectable* currentSelected() const { return m_Selected; }
    void SetSelected(Selectable* s);

    // Pixels the pointer must move before a drag begins.
    float dragThreshold = 10;

    // Whether the object holds the press / is under the pointer.
    bool IsPressing(const GameObject* go) const { return go && m_Press == go; }
    bool IsHovering(const GameObject* go) const { return go && m_Hover == go; }

    // Drops every reference to a handler going away.
    void Forget(const InteractiveBehaviour* h);

private:
    using Wants = bool (PointerHandler::*)() const;
    using Call = void (PointerHandler::*)(const PointerEventData&);
    void ProcessPointer();
    void SortCanvases();
    // Calls visit(const RaycastResult&) for each hit, top-most first, until it returns true.
    template <typename Visit>
    void VisitHits(Vector2 screen, Visit&& visit);
    GameObject* FindHandlerObject(Graphic* g, Wants wants) const;
    void Dispatch(GameObject* go, Wants wants, Call call);

    PointerEventData m_Data;
    GameObject* m_Press = nullptr;
    GameObject* m_Drag = nullptr;
    GameObject* m_Hover = nullptr;
    Selectable* m_Selected = nullptr;
    bool m_PressActive = false;
    bool m_PointerOverUI = false;
    Vector2 m_LastPosition;
    std::vector<Canvas*> m_Sorted;
    std::vector<GraphicEntry> m_Entries;
    std::vector<Rect> m_Clips;
};

// Helpers for tests and the headless driver.
class UIQuery {
public:
    // Every raycast target under the point, top-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    // The Button on the object at "Root/Child/..." (active or not), or nullptr.
    static Button* FindButton(std::string_view path);
    // Clicks the button at the path; false when missing, inactive or not interactable.
    static bool ClickButton(std::string_view path);
    // Paths of the active, interactable buttons of the enabled canvases.
    static std::vector<std::string> ListButtons();
};

}  // namespace engine::ui
