#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Toggle;
}

// Binds a mute toggle on the same object to the facade: switched on means
// muted. Other toggles of the same kind follow through the mute events.
class AudioUIToggleSubscriptor : public engine::Component {
public:
    bool m_isMusicToggle = false;  // music, else effects
    engine::ui::Toggle* m_toggle = nullptr;

    void InitToggle();
    void SubscribeEvents();
    void UnSubscribeEvents();
    void OnToggleChanged(bool isOn);
    void UpdateMuteState(bool mute);

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    engine::EventHandle m_MuteHandle = 0;
    engine::EventHandle m_ToggleHandle = 0;
};
