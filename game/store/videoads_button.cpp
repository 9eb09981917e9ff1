/*
 * Switches one button between usable, blocked, and blocked with half-transparent colours and its
 * image off. Awake looks the button up and Start makes it usable, so blocking applied before Start
 * is lifted again.
 */
#include "game/store/videoads_button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

void videoads_button::Awake() { m_Button = gameObject()->GetComponent<engine::ui::Button>(); }

void videoads_button::Start() { NormalButton(); }

void videoads_button::NormalButton() {
    if (m_Button) m_Button->interactable = true;
}

void videoads_button::RewardedButton() {
    if (m_Button) m_Button->interactable = false;
}

void videoads_button::InterstitialButton() {
    if (m_Button) {
        const engine::Color half{1, 1, 1, 0.5f};
        m_Button->colors.normalColor = half;
        m_Button->colors.pressedColor = half;
        m_Button->colors.selectedColor = half;
        m_Button->interactable = false;
    }
    // Outside the button check, so the image is hidden even on an object without a button.
    if (auto* image = gameObject()->GetComponent<engine::ui::Image>()) image->SetEnabled(false);
}
