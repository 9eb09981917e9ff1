/*
 * Specialises the picker strip for five worlds and fades pictures with the colour weights. It
 * opens on world 0; each later choice stores the campaign and enemy in the scene selector and then
 * updates the play button. The extended mode also positions and fades the large pictures.
 */
#include "game/ui/SliderConversor2.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/SceneSelector.h"

void SliderConversor2::LayoutIcons() {
    const float f = Factor();
    float x = m_TrueBorderSeparation * f - m_ImageSize * 0.5f;
    for (size_t i = 0; i < m_Icon.size(); ++i) {
        // The first icon sits at the border offset; each later one is a scaled separation further
        // on.
        if (i > 0) x += m_BaseIconSeparation * f;
        SetIconX(m_Icon[i], x);
        // The large pictures are a vector of free length, hence the bounds check; each shares its
        // icon's x.
        if (m_ExtendedSlider && i < m_GiantRect.size()) SetIconX(m_GiantRect[i], x);
    }
}

void SliderConversor2::InitializeSelection() {
    m_CurrentID = 0;
    if (SceneSelector* s = SceneSelector::Instance()) {
        s->m_CampaignID = 0;
        s->m_EnemyID = (m_CurrentID + s->m_PlayerID + 1) % 4;
    }
}

void SliderConversor2::ColourOutputs() {
    // Sign i takes weight i. At p = 0.5 the ramp input is 1, so sign 1 is fully visible and the
    // others are at 0.
    const float w[4] = {m_BaseColor.r, m_BaseColor.g, m_BaseColor.b, m_BaseColor.a};
    for (size_t i = 0; i < m_Sign.size(); ++i)
        if (m_Sign[i]) m_Sign[i]->alpha = w[i];
    if (!m_ExtendedSlider) return;
    for (size_t i = 0; i < m_Giant.size() && i < 3; ++i)
        if (m_Giant[i]) m_Giant[i]->alpha = w[i];
}

void SliderConversor2::WorldReaction() {
    SceneSelector* s = SceneSelector::Instance();
    if (!s) return;
    s->m_CampaignID = m_CurrentID;
    // World 2 with player 0 gives enemy 3; world 4 with player 1 wraps from 6 to 2.
    s->m_EnemyID = (m_CurrentID + s->m_PlayerID + 1) % 4;
    if (CampaignManager* map = CampaignManager::Instance()) map->EnablePlayButton(m_CurrentID);
}
