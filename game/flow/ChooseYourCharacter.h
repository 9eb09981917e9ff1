#pragma once
#include <string>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class LuchadoresAnimation;

// The title screen's character panel: a choosing state (choose button) and a
// ready state (play button, the chosen character's highlight and picture).
// Arrays are indexed by character id.
class ChooseYourCharacter : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;

    void OnChoose();
    void OnCancel();
    void SetChosen(bool chosen);
    void ChooseLuchador() { LuchadorChosen(true); }
    void DisableLuchador() { LuchadorChosen(false); }
    void LuchadorChosen(bool chosen);
    // An id without pictures is clamped to the ones that exist (warned once).
    void SetLuchadorID(std::int32_t id);
    bool GetIfChosen() const { return m_HasChosen; }

    std::vector<engine::ui::Image*> m_LuchadorIcon;
    std::vector<engine::ui::Image*> m_LuchadorBG;
    std::vector<engine::ui::Image*> m_LuchadorImage;
    std::vector<LuchadoresAnimation*> m_Luchadores;
    engine::ui::Button* m_ChooseCharacterButton = nullptr;
    engine::ui::Button* m_PlayButton = nullptr;
    engine::ui::Image* m_ChooseCharacterImage = nullptr;
    engine::ui::Image* m_PlayImage = nullptr;
    engine::ui::Text* m_ChooseCharacterText = nullptr;
    engine::ui::Text* m_PlayText = nullptr;
    std::int32_t m_ChosenLuchador = 0;
    bool m_HasChosen = false;
    // Shown with the play button: the way back to choosing (not a field of
    // the panel's own; it only follows the play button's state).
    engine::ui::Button* m_CancelButton = nullptr;
    // The banner over the strip: it asks for a choice, then says the choice is made.
    engine::ui::Text* m_Heading = nullptr;
    std::string m_HeadingChoosing;
    std::string m_HeadingReady;

private:
    void ShowPictures(std::int32_t id, bool chosen);
};
