#pragma once
#include "engine/core/Component.h"

class SettingsMenu;

// The settings panel's share of the headless driver: the "settings" state
// section, with the sliders' screen rectangles so a script can drag them.
class SettingsAutomation : public engine::Component {
public:
    SettingsMenu* m_Menu = nullptr;

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

private:
    bool m_Registered = false;
};
