#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine::ui {
class Animator;
}
class ChooseYourCharacter;
class PickerSliderBase;

// One playable character's button on the title screen: a press records the
// choice in the scene selector and plays the pictures' "Selected" animation.
// Every frame the enemy is the other character.
class ChooseCharacter : public engine::Component {
public:
    void Start() override;
    void Update() override;

    void CheckCharacter();
    void PlayAnimation(std::int32_t character);

    std::int32_t CharacterNumber = 0;
    ChooseYourCharacter* m_ChooseCharacters = nullptr;
    engine::ui::Animator* Kesto_Anim = nullptr;
    engine::ui::Animator* Lumbo_Anim = nullptr;
    engine::ui::Animator* Character_Anim = nullptr;
    // The strip that shows the same choice: a press moves it too, so the
    // highlighted character, the strip and the selector never disagree.
    PickerSliderBase* m_Slider = nullptr;

private:
    std::int32_t m_Shown = -1;  // the character the animations show
};
