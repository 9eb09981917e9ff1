#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::ui {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    if (auto* img = dynamic_cast<Image*>(targetGraphic)) m_NormalSprite = img->sprite;
}

void Selectable::OnEnable() { ApplyState(ComputeState(), true); }

void Selectable::OnDisable() {
    InteractiveBehaviour::OnDisable();
    m_Applied = false;
}

void Selectable::Update() {
    SelectionState s = ComputeState();
    if (s != m_State || !m_Applied) ApplyState(s, !m_Applied);
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    if (m_GroupsVersion != Transform::hierarchyVersion()) {
        m_GroupsAbove.clear();
        std::uint32_t level = 0;
        for (Transform* t = transform(); t; t = t->parent(), ++level)
            for (const auto& c : t->gameObject()->components())
                if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) m_GroupsAbove.push_back({g, level});
        m_GroupsVersion = Transform::hierarchyVersion();
    }
    // A group that ignores its parents' ends the walk after its own object.
    bool stop = false;
    std::uint32_t level = 0;
    for (const GroupAbove& above : m_GroupsAbove) {
        if (above.level != level) {
            if (stop) break;
            level = above.level;
        }
        const CanvasGroup* g = above.group;
        if (!g->enabled() || g->IsDestroyed()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) stop = true;
    }
    return true;
}

bool Selectable::IsSelected() const {
    UISystem* s = UISystem::Current();
    return s && s->currentSelected() == this;
}

void Selectable::Select() {
    if (UISystem* s = UISystem::Ensure()) s->SetSelected(this);
}

Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    UISystem* sys = UISystem::Current();
    if (sys && sys->IsPressing(gameObject()) && sys->IsHovering(gameObject())) return SelectionState::Pressed;
    if (IsSelected()) return SelectionState::Selected;
    if (sys && sys->IsHovering(gameObject())) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::currentStateColor() const {
    Color c;
    switch (m_State) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Selectable::ApplyState(SelectionState s, bool instant) {
    m_State = s;
    m_Applied = true;
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();  // added after the control
    if (!targetGraphic) return;
    switch (transition) {
        case Transition::None: break;
        case Transition::ColorTint:
            targetGraphic->CrossFadeColor(currentStateColor(), instant ? 0 : colors.fadeDuration);
            break;
        case Transition::SpriteSwap:
            if (auto* img = dynamic_cast<Image*>(targetGraphic)) {
                const Sprite* swap = nullptr;
                switch (s) {
                    case SelectionState::Highlighted: swap = spriteState.highlightedSprite; break;
                    case SelectionState::Pressed: swap = spriteState.pressedSprite; break;
                    case SelectionState::Selected: swap = spriteState.selectedSprite; break;
                    case SelectionState::Disabled: swap = spriteState.disabledSprite; break;
                    case SelectionState::Normal: break;
                }
                img->sprite = swap ? swap : m_NormalSprite;
            }
            break;
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) ApplyState(SelectionState::Pressed, true);
}

bool Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    Select();
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Toggle::Start() {
    if (group) group->RegisterToggle(this);
    ShowGraphic(true);
}

void Toggle::OnDestroy() {
    Selectable::OnDestroy();
    if (group) group->UnregisterToggle(this);
    group = nullptr;
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group == g) return;
    if (group) group->UnregisterToggle(this);
    group = g;
    if (group) {
        group->RegisterToggle(this);
        if (m_IsOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (m_IsOn == on) return;
    // A group that must keep one toggle on refuses to switch off the last one.
    if (!on && group && !group->allowSwitchOff && group->AnyTogglesOn()) {
        bool othersOn = false;
        for (Toggle* t : group->toggles())
            if (t != this && t->m_IsOn) othersOn = true;
        if (!othersOn) return;
    }
    m_IsOn = on;
    if (on && group) group->NotifyToggleOn(this, notify);
    ShowGraphic(false);
    if (notify) onValueChanged.Invoke(m_IsOn);
}

void Toggle::ShowGraphic(bool instant) {
    if (graphic) graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0 : colors.fadeDuration);
}

bool Toggle::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    Select();
    SetIsOn(!m_IsOn);
    return true;
}

void Toggle::OnPointerClick(const PointerEventData&) { Click(); }

void ToggleGroup::OnDestroy() {
    for (Toggle* t : m_Toggles) t->group = nullptr;
    m_Toggles.clear();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (std::find(m_Toggles.begin(), m_Toggles.end(), t) == m_Toggles.end()) m_Toggles.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(m_Toggles, t); }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (Toggle* t : m_Toggles) {
        if (t == on || !t->m_IsOn) continue;
        t->m_IsOn = false;
        t->ShowGraphic(false);
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const Toggle* t) { return t->m_IsOn; });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : m_Toggles) {
        if (!t->m_IsOn) continue;
        t->m_IsOn = false;
        t->ShowGraphic(false);
        if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace engine::ui
