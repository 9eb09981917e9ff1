#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

// The campaign map's share of the headless driver: the "campaign" state
// section (progress, the selected world, markers, cards, belts, background
// weights, the slider and its screen rectangle) and, by role, the path of the
// button a player could press now.
class CampaignAutomation : public engine::Component {
public:
    static constexpr const char* kRoles[] = {"play", "playOnStage", "back", "store", "ranking", "mute", "powerup", "settings"};

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    void AddButton(const std::string& role, engine::ui::Button* button);
    std::vector<std::pair<std::string, engine::ui::Button*>> m_Buttons;

private:
    bool m_Registered = false;
};
