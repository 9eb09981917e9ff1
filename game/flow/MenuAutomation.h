#pragma once
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::ui {
class Button;
}
class PickerSliderBase;

// What the title's and the map's driver sections share: a picker slider as
// the driver shows it, and the buttons a player could press now, by role.
namespace menuautomation {

using Buttons = std::vector<std::pair<std::string, engine::ui::Button*>>;

// `p`, `currentID`, `state` and `rect` (the strip in driver screen pixels,
// origin top-left); null without a slider.
nlohmann::json Slider(const PickerSliderBase* slider);
// Role -> the path of its button when pressable (and `open`), else null.
nlohmann::json Paths(std::span<const char* const> roles, const Buttons& buttons, bool open = true);

}  // namespace menuautomation
