#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

// The small colour store the picker sliders write the chosen index to.
class LoaderColor : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    // Parses the four hex settings into their colours.
    void Awake() override;

    // Stores `id` under "PlayerColor".
    void SetColor(int id);
    engine::Color GetColor() const { return m_Green; }

    // An HTML colour: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a basic colour
    // name. False (and `out` untouched) when the text is none of these.
    static bool TryParseHtmlString(std::string_view text, engine::Color& out);

    engine::Color m_Green = engine::Color::white();
    engine::Color m_Orange = engine::Color::white();
    engine::Color m_Pink = engine::Color::white();
    engine::Color m_Yellow = engine::Color::white();
    std::string m_GreenHex = "#fff";
    std::string m_OrangeHex = "#fff";
    std::string m_PinkHex = "#fff";
    std::string m_YellowHex = "#fff";
};
