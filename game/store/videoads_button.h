/*
 * Declares a component that holds one button pointer and offers three calls that change how the
 * button can be used.
 */
#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

// The state of an advert button.
class videoads_button : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void Start() override;

    void NormalButton();
    void RewardedButton();
    void InterstitialButton();

    engine::ui::Button* m_Button = nullptr;
};
