#pragma once
#include <array>

#include "game/ui/PickerSliderBase.h"

namespace engine::ui {
class CanvasGroup;
}

// The two-position picker: the title screen's character strip. Id 0..1, the
// strip rests at p = id, and the background weights run red (0) to blue (1).
class SliderConversor : public PickerSliderBase {
public:
    SliderConversor() : PickerSliderBase({1, 2, 1, 1}) {}

    engine::ui::RectTransform* m_Icon0 = nullptr;
    engine::ui::RectTransform* m_Icon1 = nullptr;
    // Scene signs this variant leaves alone.
    std::array<engine::ui::CanvasGroup*, 4> m_Sign{};

protected:
    void LayoutIcons() override;
    void InitializeSelection() override;
    void EnemyRuleWithChooser() override;
    void WorldReaction() override;
};
