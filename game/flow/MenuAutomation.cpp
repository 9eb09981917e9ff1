#include "game/flow/MenuAutomation.h"

#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/hud/HudAutomation.h"
#include "game/ui/PickerSliderBase.h"

namespace menuautomation {

namespace {
const char* StateName(PickerSliderBase::SliderState s) {
    switch (s) {
        case PickerSliderBase::SliderState::Held: return "held";
        case PickerSliderBase::SliderState::Gliding: return "gliding";
        case PickerSliderBase::SliderState::Resting: break;
    }
    return "resting";
}
}  // namespace

nlohmann::json Slider(const PickerSliderBase* slider) {
    if (!slider) return nullptr;
    nlohmann::json rect = nullptr;
    const auto* strip = slider->m_Slider ? dynamic_cast<const engine::ui::RectTransform*>(slider->m_Slider->transform())
                                         : nullptr;
    if (strip) {
        // Driver screen pixels read like a screenshot: origin top-left, y down.
        const engine::ui::Rect r = strip->ScreenRect();
        rect = {r.x, static_cast<float>(engine::Screen::height()) - (r.y + r.height), r.width, r.height};
    }
    return {{"p", slider->Position()},
            {"currentID", slider->m_CurrentID},
            {"state", StateName(slider->State())},
            {"rect", rect}};
}

nlohmann::json Paths(std::span<const char* const> roles, const Buttons& buttons, bool open) {
    nlohmann::json paths = nlohmann::json::object();
    for (const char* role : roles) {
        nlohmann::json path = nullptr;
        for (const auto& [r, button] : buttons)
            if (r == role && open && HudAutomation::Pressable(button)) {
                path = HudAutomation::PathOf(button);
                break;
            }
        paths[role] = path;
    }
    return paths;
}

}  // namespace menuautomation
