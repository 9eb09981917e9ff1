#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}
class PickerSliderBase;

// The arrows beside a picker strip: each is shown only while there is a card
// that way of the current one.
class StripArrows : public engine::Component {
public:
    PickerSliderBase* m_Slider = nullptr;
    engine::ui::Button* m_Back = nullptr;  // towards the first card
    engine::ui::Button* m_Next = nullptr;  // towards the last card

    void Update() override;
};
