#pragma once
#include <array>
#include <vector>

#include "game/ui/PickerSliderBase.h"

namespace engine::ui {
class CanvasGroup;
}

// The five-position picker with signs and, extended, large pictures that
// follow the weights. Id 0..4 with the two-segment ramp (k 2, cap 1); the
// enemy of a world follows (id + player + 1) mod 4. No scene places it yet.
// Its stops are a quarter of the strip apart: a stop at p = id would leave
// ids 2..4 beyond the strip's end, where no drag can reach.
class SliderConversor2 : public PickerSliderBase {
public:
    SliderConversor2() : PickerSliderBase({4, 2, 1, 0.25f}) {}

    std::array<engine::ui::RectTransform*, 5> m_Icon{};
    std::array<engine::ui::CanvasGroup*, 4> m_Sign{};
    std::vector<engine::ui::RectTransform*> m_GiantRect;
    std::vector<engine::ui::CanvasGroup*> m_Giant;

protected:
    void LayoutIcons() override;
    void InitializeSelection() override;
    void ColourOutputs() override;
    void EnemyRuleWithChooser() override {}
    void WorldReaction() override;
};
