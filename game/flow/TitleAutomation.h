#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}
class ChooseYourCharacter;
class PickerSliderBase;

// The title screen's share of the headless driver: the "title" state
// section, with the character slider's strip rectangle so a script can swipe
// it, and by role the path of each button a player could press now.
class TitleAutomation : public engine::Component {
public:
    static constexpr const char* kRoles[] = {"choose",    "play",      "cancel",    "character0", "character1",
                                             "language0", "language1", "language2", "store",      "ranking",
                                             "login",     "mute",      "settings",  "quitYes",   "quitNo",    "stepLeft",  "stepRight"};

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    void AddButton(const std::string& role, engine::ui::Button* button);

    ChooseYourCharacter* m_Panel = nullptr;
    PickerSliderBase* m_Slider = nullptr;
    std::vector<std::pair<std::string, engine::ui::Button*>> m_Buttons;

private:
    bool m_Registered = false;
};
