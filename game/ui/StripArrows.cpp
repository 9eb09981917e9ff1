#include "game/ui/StripArrows.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/ui/PickerSliderBase.h"

namespace {
void ShowIf(engine::ui::Button* b, bool on) {
    if (b && b->gameObject()->activeSelf() != on) b->gameObject()->SetActive(on);
}
}  // namespace

void StripArrows::Update() {
    if (!m_Slider) return;
    ShowIf(m_Back, m_Slider->m_CurrentID > 0);
    ShowIf(m_Next, m_Slider->m_CurrentID < m_Slider->variant().lastID);
}
