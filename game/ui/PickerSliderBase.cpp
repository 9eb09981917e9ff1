/*
 * Drives a horizontal strip that steps between numbered stops and turns its position into four
 * colour weights. Strip events enter through Bind: a press stores the position, a release picks
 * the neighbouring id and a target, and GlideStep moves there in fixed steps. Value changes
 * recompute the colour on the way. ApplyChoice passes a new id to the character chooser if there
 * is one, otherwise to the subclass's world reaction, and subclasses also supply the icon layout
 * and first selection.
 */
#include "game/ui/PickerSliderBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/flow/ChooseYourCharacter.h"
#include "game/flow/SceneSelector.h"
#include "game/ui/LoaderColor.h"
#include "game/ui/UICanvasScale.h"

// Each ramp hands its weight to the next, so for x from 0 up the four sum to 1. With cap 1, x =
// 0.5 gives (0.5, 0.5, 0, 0), x = 1 is all green, x = 1.5 gives (0, 0.5, 0.5, 0) and x = 2 is all
// blue.
engine::Color PickerSliderBase::Weights(float x, float cap) {
    const float r0 = std::max(1 - x, 0.0f);
    const float g0 = std::min(x, 1.0f);
    const float b0 = std::min(std::max(0.0f, x - 1), cap);
    const float a0 = std::min(std::max(0.0f, x - 2), cap);
    return {r0, g0 - b0, b0 - a0, a0};
}

void PickerSliderBase::Start() {
    if (!m_Slider) {
        engine::Log::Warning("Picker slider on " + gameObject()->name() + " has no strip");
        return;
    }
    Initialize();
}

void PickerSliderBase::Bind() {
    // Makes repeated calls harmless: a second set of handlers would step two icons per release,
    // and OnDestroy could remove just the last set.
    if (m_Bound || !m_Slider) return;
    m_Handles[0] = m_Slider->onPointerDown.Add([this] { OnPressed(); });
    m_Handles[1] = m_Slider->onPointerUp.Add([this] { OnRelease(); });
    m_Handles[2] = m_Slider->onValueChanged.Add([this](engine::Vector2) { OnValueChange(); });
    m_Bound = true;
}

void PickerSliderBase::OnDestroy() {
    if (m_Slider && m_Bound) {
        m_Slider->onPointerDown.Remove(m_Handles[0]);
        m_Slider->onPointerUp.Remove(m_Handles[1]);
        m_Slider->onValueChanged.Remove(m_Handles[2]);
    }
    m_Bound = false;
}

float PickerSliderBase::Factor() const { return m_CanvasScale ? m_CanvasScale->GetFactor() : 1.0f; }

void PickerSliderBase::SetIconX(engine::ui::RectTransform* icon, float x) {
    if (!icon) return;
    engine::Vector2 p = icon->anchoredPosition();
    p.x = x;
    icon->SetAnchoredPosition(p);
}

void PickerSliderBase::Initialize() {
    Bind();
    // Must precede LayoutIcons, whose implementations read it.
    m_TrueBorderSeparation = m_BorderSeparation + m_ImageSize * 0.5f;
    LayoutIcons();
    // Sets m_CurrentID, which the chooser and the target below depend on.
    InitializeSelection();
    if (m_ChooseCharacters) m_ChooseCharacters->SetLuchadorID(m_CurrentID);
    m_TargetDestination = TargetOf(m_CurrentID);
    m_PointerActive = false;
    // Either the strip opens on its selection, or it glides there from where it was built.
    m_TargetReached = !m_Variant.glidesToStart || std::fabs(Position() - m_TargetDestination) <= m_Variant.arrival;
    if (m_TargetReached) SetPosition(m_TargetDestination);
    m_Initialized = true;
    // Called directly so that the colours are right even if the strip has not moved.
    OnValueChange();
}

float PickerSliderBase::Position() const { return m_Slider ? m_Slider->horizontalNormalizedPosition() : 0.0f; }

void PickerSliderBase::SetPosition(float p) {
    if (m_Slider) m_Slider->SetHorizontalNormalizedPosition(p);
}

float PickerSliderBase::TargetOf(std::int32_t id) const {
    // The strip cannot pass its ends, so a stop beyond 1 would never be reached.
    return engine::Mathf::Clamp01(static_cast<float>(id) * m_Variant.targetScale);
}

PickerSliderBase::SliderState PickerSliderBase::State() const {
    if (m_PointerActive) return SliderState::Held;
    return m_TargetReached ? SliderState::Resting : SliderState::Gliding;
}

void PickerSliderBase::OnPressed() {
    m_PointerActive = true;
    m_PrevHorizontal = Position();
}

void PickerSliderBase::OnRelease() {
    m_PointerActive = false;
    const float p = Position();
    // The tolerance is the smallest positive float, so practically any movement counts as a drag.
    // A tap without movement keeps the id and applies nothing.
    if (std::fabs(m_PrevHorizontal - p) <= std::numeric_limits<float>::denorm_min()) {
        m_TargetReached = true;
        return;
    }
    m_TargetReached = false;
    // Direction alone decides. With stops 0.25 apart, dragging from 0.5 to 0.45 turns id 2 into 1
    // and the target into 0.25. At either end the id stays put and the strip glides back.
    m_CurrentID = p > m_PrevHorizontal ? std::min(m_CurrentID + 1, m_Variant.lastID) : std::max(m_CurrentID - 1, 0);
    m_TargetDestination = TargetOf(m_CurrentID);
    ApplyChoice();
}

void PickerSliderBase::SelectID(std::int32_t id) {
    // Ends a hold, since GlideStep refuses to move a held strip.
    m_PointerActive = false;
    m_CurrentID = std::clamp(id, 0, m_Variant.lastID);
    m_TargetDestination = TargetOf(m_CurrentID);
    m_TargetReached = std::fabs(m_TargetDestination - Position()) <= m_Variant.arrival;
    ApplyChoice();
}

void PickerSliderBase::ApplyChoice() {
    if (m_ChooseCharacters) {
        // Has to come before EnemyRuleWithChooser, which may derive the enemy from this player id.
        if (SceneSelector* s = SceneSelector::Instance()) s->m_PlayerID = m_CurrentID;
        m_ChooseCharacters->DisableLuchador();
        m_ChooseCharacters->SetLuchadorID(m_CurrentID);
        m_ChooseCharacters->OnCancel();
        EnemyRuleWithChooser();
    } else {
        WorldReaction();
    }
}

void PickerSliderBase::OnValueChange() {
    // The clamp keeps a strip pulled past its ends from leaving the colour ramp.
    m_ProxyValue = engine::Mathf::Clamp01(Position()) * m_Variant.proxyFactor;
    ObtainColor();
    // Comes after ObtainColor because overrides read the fresh m_BaseColor.
    ColourOutputs();
}

engine::Color PickerSliderBase::ObtainColor() {
    m_BaseColor = Weights(m_ProxyValue, m_Variant.cap);
    if (m_Background) m_Background->SetMainColor(m_BaseColor);
    return m_BaseColor;
}

void PickerSliderBase::SetColorPref() {
    if (!m_ChooseCharacters) return;  // a world slider stores no colour
    if (m_LoaderColor) m_LoaderColor->SetColor(m_CurrentID);
    else engine::Log::Warning("Picker slider on " + gameObject()->name() + " has no colour store; choice not stored");
}

bool PickerSliderBase::GlideStep() {
    if (!m_Initialized || m_PointerActive || m_TargetReached || !m_Slider) return false;
    const float p = Position();
    // Capped at 1 so a long step cannot overshoot. A 0.02 s step gives 0.16: a glide from 0 to 1
    // goes to 0.16, then to about 0.294.
    const float t = std::min(engine::Time::fixedDeltaTime() * kGlideSpeed, 1.0f);
    float next = p + (m_TargetDestination - p) * t;
    m_TargetReached = std::fabs(m_TargetDestination - next) <= m_Variant.arrival;
    if (m_TargetReached) next = m_TargetDestination;
    SetPosition(next);
    // Also true for the step that lands on the stop.
    return true;
}
