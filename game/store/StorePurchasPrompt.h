#pragma once
#include "engine/ui/Selectable.h"

// A button that remembers it is held down until the pointer is released.
class StorePurchasPrompt : public engine::ui::Button {
public:
    void OnPointerDown(const engine::ui::PointerEventData& e) override {
        Button::OnPointerDown(e);
        buttonPressed = true;
    }
    void OnPointerUp(const engine::ui::PointerEventData& e) override {
        Button::OnPointerUp(e);
        buttonPressed = false;
    }

    bool buttonPressed = false;
};
