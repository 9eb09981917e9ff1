#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One card of the campaign map's strip: the world's picture (open or
// locked) and the "won" mark with the world's round count.
class CampaignElement : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    // `id`: the world shown, `idx`: the card's index (above 4: an arcade card),
    // `belts`: worlds won by the current character.
    void Initialize(int id, int idx, int belts);
    // The sprite name the card shows (for the driver and tests).
    const std::string& pictureName() const { return m_PictureName; }

    engine::ui::Image* m_CampaignBG = nullptr;
    std::vector<engine::ui::Text*> m_Titles;
    engine::ui::Text* m_Campaign = nullptr;
    engine::ui::Image* m_NerdIcon = nullptr;
    std::string locked_name;
    // The badge behind the mark; shown only with a mark.
    engine::GameObject* m_WonBadge = nullptr;

private:
    std::string m_PictureName;
};
