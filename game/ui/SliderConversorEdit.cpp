/*
 * Specialises the picker strip for choosing among five campaigns, opening on one supplied by the
 * caller. Initialize keeps that id and runs the shared setup, which calls back into the layout and
 * selection here. Later choices update the scene selector and the campaign map separately, so
 * either may be absent.
 */
#include "game/ui/SliderConversorEdit.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/SceneSelector.h"

namespace {
int EnemyOf(int player) { return player == 1 ? 0 : 1; }
}  // namespace

void SliderConversorEdit::Initialize(int last_campaign) {
    // Must be stored first, because the base Initialize calls InitializeSelection, which reads it.
    m_LastCampaign = last_campaign;
    PickerSliderBase::Initialize();
}

void SliderConversorEdit::LayoutIcons() {
    const float f = Factor();
    engine::ui::RectTransform* icons[5] = {m_Icon0, m_Icon1, m_Icon2, m_Icon3, m_Icon4};
    float x = m_TrueBorderSeparation * f;
    for (int i = 0; i < 5; ++i) {
        // With factor 1, border 20, image 100 and separation 50, the icons land at 70, 220, 370,
        // 520 and 670.
        if (i > 0) x += m_BaseIconSeparation * f + m_ImageSize;
        SetIconX(icons[i], x);
    }
    if (m_Container) {
        engine::Vector2 size = m_Container->sizeDelta();
        // Leaves the same margin after the last icon as before the first: 740 in that example.
        size.x = x + m_TrueBorderSeparation * f;
        m_Container->SetSizeDelta(size);
    }
}

void SliderConversorEdit::InitializeSelection() {
    m_CurrentID = std::clamp(m_LastCampaign, 0, kLastID);
    if (SceneSelector* s = SceneSelector::Instance()) s->m_CampaignID = m_CurrentID;
}

void SliderConversorEdit::EnemyRuleWithChooser() {
    if (SceneSelector* s = SceneSelector::Instance()) s->m_EnemyID = EnemyOf(s->m_PlayerID);
}

void SliderConversorEdit::WorldReaction() {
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
    // Read before the glide step, so it holds the position from which this step starts.
    m_SliderNormalized = Position();
    // This override replaces the base one and must call GlideStep itself. With checkLevel set, a
    // moving strip is redirected to its far end from the next step on; m_CurrentID stays as it is.
    if (GlideStep() && checkLevel) m_TargetDestination = 1;
}
