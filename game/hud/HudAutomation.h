#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class Button;
}

// The HUD's share of the headless driver: the "hud" state section (flags,
// open overlays, texts, and by role the path of the button a player would
// press now) and the "drop_consumable" command, a drag from a stock button
// to a board cell played through the real pointer.
class HudAutomation : public engine::Component {
public:
    // Roles the state section names, in its order.
    static constexpr const char* kRoles[] = {
        "tutorialClose", "pause",      "continue",   "restart",    "backToMenu", "backToCampaign",
        "next",          "giveUp",     "openStore",  "closeStore", "mute",       "video",
        "gameOverVideo", "popupVideo", "popupClose", "noVideoOk",  "ranking",    "settings"};

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // A button the player may press for `role`; several may share a role (the
    // first one that can be pressed now is named).
    void AddButton(const std::string& role, engine::ui::Button* button);

    // Queues the drag of stock powerup `type` to the map cell; false while one plays.
    bool QueueDrop(int type, engine::Vector2 cell, float seconds);
    bool DropPlaying() const { return m_Phase != Phase::Idle; }

    // The object path the driver's "press" takes ("HUD/Bottom/Pause").
    static std::string PathOf(const engine::Component* c);
    // The button can take a press now: active, interactable and the top-most
    // thing under its centre.
    static bool Pressable(const engine::ui::Button* b);

    std::vector<std::pair<std::string, engine::ui::Button*>> m_Buttons;

private:
    enum class Phase { Idle, Pressed, Moving, Release };
    engine::Vector2 m_From{};
    engine::Vector2 m_Cell{};
    float m_Seconds = 0;
    float m_Elapsed = 0;
    Phase m_Phase = Phase::Idle;
    bool m_Registered = false;
};
