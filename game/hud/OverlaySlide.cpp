/*
 * Derives the content's x from the rig: at width 320, rig x 0.25 gives 240 and 1 gives 0.
 */
#include "game/hud/OverlaySlide.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void OverlaySlide::LateUpdate() {
    if (!m_Rig || !m_Content) return;
    const float x = (1.0f - m_Rig->position().x) * m_Width;
    const engine::Vector2 p = m_Content->anchoredPosition();
    if (p.x != x) m_Content->SetAnchoredPosition({x, p.y});
}
