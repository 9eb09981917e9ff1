#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"

namespace engine {
struct Sprite;
}

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of real time
};

struct SpriteState {
    const Sprite* highlightedSprite = nullptr;
    const Sprite* pressedSprite = nullptr;
    const Sprite* selectedSprite = nullptr;
    const Sprite* disabledSprite = nullptr;
};

// A control with the usual visual states. The state colour tints the target
// graphic (multiplied with its own colour) or swaps the target image's sprite.
class Selectable : public InteractiveBehaviour {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    // Defaults to the graphic on the same object.
    Graphic* targetGraphic = nullptr;
    ColorBlock colors;
    SpriteState spriteState;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return m_State; }
    // The tint the current state asks for.
    Color currentStateColor() const;
    void Select();
    bool IsSelected() const;

    bool HandlesPress() const override { return true; }
    bool HandlesHover() const override { return true; }
    void OnPointerDown(const PointerEventData&) override;

    // Called when another control takes the selection.
    virtual void OnDeselect() {}

protected:
    SelectionState ComputeState() const;
    void ApplyState(SelectionState s, bool instant);

private:
    SelectionState m_State = SelectionState::Normal;
    const Sprite* m_NormalSprite = nullptr;
    bool m_Applied = false;
    // The canvas groups on the way up, nearest object first, with the
    // object's distance; found again when the hierarchy changed.
    struct GroupAbove {
        const CanvasGroup* group;
        std::uint32_t level;
    };
    mutable std::vector<GroupAbove> m_GroupsAbove;
    mutable std::uint64_t m_GroupsVersion = ~std::uint64_t{0};
};

// Raises onClick when pressed and released over it while interactable.
class Button : public Selectable {
public:
    Event<> onClick;

    // A click by code (the headless driver): runs onClick when the button is
    // active, enabled and interactable. Returns whether it did.
    bool Click();
    void OnPointerClick(const PointerEventData&) override;
};

class ToggleGroup;

// An on/off control; `graphic` (the check mark) shows while on.
class Toggle : public Selectable {
public:
    Graphic* graphic = nullptr;
    ToggleGroup* group = nullptr;
    Event<bool> onValueChanged;

    bool isOn() const { return m_IsOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);
    // A click by code (the headless driver): flips the toggle when it is
    // active, enabled and interactable. Returns whether it did.
    bool Click();

    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData&) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic(bool instant);
    bool m_IsOn = false;
};

// At most one toggle of the group is on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return m_Toggles; }

private:
    std::vector<Toggle*> m_Toggles;
};

}  // namespace engine::ui
