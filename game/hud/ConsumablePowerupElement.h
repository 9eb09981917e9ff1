#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
struct Sprite;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

// The powerup picture carried under the finger while a stock powerup is
// dragged to the board. It is a UI image on its own top layer, so it shows
// over the board and the HUD alike; its position is in screen pixels.
class ConsumablePowerupElement : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // Shows the picture of `type`; an already carried picture is left as it is.
    void SetActive(int type);
    void SetInactive();
    // x and y from the pointer (screen pixels); depth unchanged.
    void SetPosition(engine::Vector3 position);

    engine::ui::Image* m_SpriteRenderer = nullptr;
    engine::ui::RectTransform* m_Transform = nullptr;
    bool m_IsActive = false;
    int m_PowerupType = -1;
    engine::Vector3 m_TempPos{};
    int m_AnimationFrameIndex = 0;
    float m_AnimETA = 0;

private:
    // POWERUP_ACTIVE frames of the carried type, resolved when it is picked up.
    std::vector<const engine::Sprite*> m_Frames;
    std::vector<float> m_FrameTimes;
};
