#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"

namespace engine {
struct Sprite;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// One stock button of the match: the animated icon of its powerup type and
// the units owned, or a lock while the type is locked (stock -1). Pressing it
// with stock picks the powerup up for a drag; without stock it opens the
// in-match store.
class ConsumablePowerupButton : public engine::ui::InteractiveBehaviour {
public:
    void Update() override;

    void Initialize(int stock);
    // The press handler: a drag with stock, otherwise the store.
    void IsClicked();
    void SubtractFromStock();
    std::string GetKey() const;
    std::string GetElementName() const;

    // The press starts a drag at once, before any release.
    bool HandlesPress() const override { return true; }
    void OnPointerDown(const engine::ui::PointerEventData&) override;

    int m_PowerupID = 0;
    engine::ui::Image* m_ButtonBackground = nullptr;
    engine::ui::Image* m_ButtonIcon = nullptr;
    const engine::Sprite* m_IconWhenLocked = nullptr;
    int m_AnimationFrameIndex = 0;
    float m_AnimETA = 0;
    bool m_IsUnlocked = false;
    int m_Stock = 0;
    engine::ui::Text* m_ShowStock = nullptr;
    engine::Color m_ColorStocked{1, 1, 1, 1};
    engine::Color m_ColorNoStock{1, 1, 1, 0.5f};
    // The button's control (driver presses and the visual states); its click
    // opens the store when there is nothing to drag.
    engine::ui::Button* m_Button = nullptr;

private:
    void Tint(engine::Color c);
    void ResolveFrames();
    // POWERUP_NORMAL frames of this type, resolved once.
    std::vector<const engine::Sprite*> m_Frames;
    std::vector<float> m_FrameTimes;
};
