#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/audio/AudioIDs.h"

// Gives the button on the same object a click sound.
class AudioSuscribeToUIButton : public engine::Component {
public:
    P_SfxID m_SFXID = P_SfxID::MAIN_BUTTON_UI;
    bool m_RandomPitch = false;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void Press();
    // Uniform in [0.9, 1.1].
    static float RandomPitch();

private:
    engine::EventHandle m_ClickHandle = 0;
};
