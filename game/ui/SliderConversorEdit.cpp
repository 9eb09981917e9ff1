#include "game/ui/SliderConversorEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/SceneSelector.h"
#include "game/ui/UICanvasScale.h"

namespace {
const int kColorProperty = engine::Material::PropertyToID("_Color");

int EnemyOf(int player) { return player == 1 ? 0 : 1; }
}  // namespace

void SliderConversorEdit::Awake() { Bind(); }

void SliderConversorEdit::OnDestroy() {
    // The strip's events hold this slider; a strip that outlives it must not call back.
    if (m_Slider && m_Bound) {
        m_Slider->onPointerDown.Remove(m_Handles[0]);
        m_Slider->onPointerUp.Remove(m_Handles[1]);
        m_Slider->onValueChanged.Remove(m_Handles[2]);
    }
    m_Bound = false;
}

void SliderConversorEdit::Bind() {
    if (m_Bound || !m_Slider) return;
    m_Handles[0] = m_Slider->onPointerDown.Add([this] { OnPressed(); });
    m_Handles[1] = m_Slider->onPointerUp.Add([this] { OnRelease(); });
    m_Handles[2] = m_Slider->onValueChanged.Add([this](engine::Vector2) { OnValueChange(); });
    m_Bound = true;
}

float SliderConversorEdit::Position() const { return m_Slider ? m_Slider->horizontalNormalizedPosition() : 0.0f; }

SliderConversorEdit::State SliderConversorEdit::state() const {
    if (m_PointerActive) return State::Held;
    return m_TargetReached ? State::Resting : State::Gliding;
}

void SliderConversorEdit::Layout() {
    const float f = m_CanvasScale ? m_CanvasScale->GetFactor() : 1.0f;
    m_TrueBorderSeparation = m_BorderSeparation + m_ImageSize * 0.5f;
    engine::ui::RectTransform* icons[5] = {m_Icon0, m_Icon1, m_Icon2, m_Icon3, m_Icon4};
    float x = m_TrueBorderSeparation * f;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) x += m_BaseIconSeparation * f + m_ImageSize;
        if (!icons[i]) continue;
        engine::Vector2 p = icons[i]->anchoredPosition();
        p.x = x;
        icons[i]->SetAnchoredPosition(p);
    }
    if (m_Container) {
        engine::Vector2 size = m_Container->sizeDelta();
        size.x = x + m_TrueBorderSeparation * f;
        m_Container->SetSizeDelta(size);
    }
}

void SliderConversorEdit::Initialize(int last_campaign) {
    Bind();
    Layout();
    const int id = std::clamp(last_campaign, 0, kLastID);
    m_CurrentID = id;
    if (SceneSelector* s = SceneSelector::Instance()) s->m_CampaignID = id;
    m_TargetDestination = TargetOf(id);
    // The strip glides to the starting world from wherever it was authored.
    m_TargetReached = std::fabs(Position() - m_TargetDestination) <= kArrival;
    if (m_TargetReached && m_Slider) m_Slider->SetHorizontalNormalizedPosition(m_TargetDestination);
    OnValueChange();
}

void SliderConversorEdit::OnPressed() {
    m_PointerActive = true;
    m_PrevHorizontal = Position();
}

void SliderConversorEdit::OnRelease() {
    m_PointerActive = false;
    const float p = Position();
    if (std::fabs(m_PrevHorizontal - p) <= std::numeric_limits<float>::denorm_min()) {
        m_TargetReached = true;
        return;
    }
    m_TargetReached = false;
    // One step per release, however far the strip was dragged.
    m_CurrentID = p > m_PrevHorizontal ? std::min(m_CurrentID + 1, kLastID) : std::max(m_CurrentID - 1, 0);
    m_TargetDestination = TargetOf(m_CurrentID);
    ReactToWorld();
}

void SliderConversorEdit::ReactToWorld() {
    if (SceneSelector* s = SceneSelector::Instance()) {
        s->m_EnemyID = EnemyOf(s->m_PlayerID);
        s->m_CampaignID = m_CurrentID;
    }
    if (CampaignManager* map = CampaignManager::Instance()) {
        map->SetRoundCounter(m_CurrentID);
        map->EnablePlayButton(m_CurrentID);
    }
}

void SliderConversorEdit::FixedUpdate() {
    if (!m_Slider) return;
    m_SliderNormalized = Position();
    if (m_PointerActive || m_TargetReached) return;
    const float p = engine::Mathf::Lerp(m_SliderNormalized, m_TargetDestination, engine::Time::deltaTime() * kGlideSpeed);
    // Arrival ends the glide: a Lerp only ever approaches its target.
    if (std::fabs(p - m_TargetDestination) <= kArrival) {
        m_Slider->SetHorizontalNormalizedPosition(m_TargetDestination);
        m_TargetReached = true;
    } else {
        m_Slider->SetHorizontalNormalizedPosition(p);
    }
    if (checkLevel) m_TargetDestination = 1;
}

void SliderConversorEdit::OnValueChange() { ObtainColor(); }

engine::Color SliderConversorEdit::Weights(float x, float cap) {
    const float r0 = std::max(1 - x, 0.0f);
    const float g0 = std::min(x, 1.0f);
    const float b0 = std::min(std::max(0.0f, x - 1), cap);
    const float a0 = std::min(std::max(0.0f, x - 2), cap);
    return {r0, g0 - b0, b0 - a0, a0};
}

engine::Color SliderConversorEdit::ObtainColor() {
    m_ProxyValue = engine::Mathf::Clamp01(Position()) * kSegments;
    m_BaseColor = Weights(m_ProxyValue, kCap);
    if (m_Background) m_Background->SetColor(kColorProperty, m_BaseColor);
    return m_BaseColor;
}

void SliderConversorEdit::SetColorPref() {}
