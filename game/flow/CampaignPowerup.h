#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/presentation/GlobalResources.h"

namespace engine {
struct Sprite;
}
namespace engine::ui {
class Image;
}
class FadeAwayText;

// The campaign map's world powerup: the padlock until all five belts are
// won, then the powerup of the current character, animated from the element
// animation table.
class CampaignPowerup : public engine::Component {
public:
    enum class AnimationStates : std::int32_t {
        NORMAL = 0,
        SELECTED = 1,
        DESTROYED = 2,
        POWERUP_NORMAL = 3,
        POWERUP_SELECTED = 4,
        POWERUP_DESTROYED = 5,
        POWERUP_ACTIVE = 6
    };
    static constexpr const char* kLockedSprite = "powerup_locked";

    void Update() override;
    // -1 (or any id without a powerup name) shows the padlock.
    void Initialize(int powerupID);
    void OnClicked();
    std::string GetElementName() const;
    // The sprite name shown now (for the driver).
    const std::string& spriteName() const;

    std::int32_t m_PowerupID = -1;
    std::int32_t m_VisualID = -1;
    engine::ui::Image* m_PowerupIcon = nullptr;
    GlobalResources::ElementAnimation m_CurAnimation;
    std::int32_t m_AnimationFrameIndex = 0;
    float m_AnimETA = 0;
    bool m_IsUnlocked = false;
    FadeAwayText* m_FadeText = nullptr;

private:
    void UpdateIcon();
    // The frames' sprites and names, resolved once when unlocked.
    std::vector<const engine::Sprite*> m_FrameSprites;
    std::vector<std::string> m_FrameNames;
    std::string m_LockedName = kLockedSprite;
};
