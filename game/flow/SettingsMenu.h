#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class VolumeSlider;

// The settings panel behind the gear of the title, the map and the pause
// menu: the player's music and effects volumes, the language, the account
// (name, support id, linking a guest), replaying the tutorial and the
// credits. One per scene; its references are set by the scene's builder.
class SettingsMenu : public engine::Component {
public:
    // The tutorial's cards are shown again at the next match's start.
    static constexpr const char* kReplayTutorialKey = "ReplayTutorial";

    static SettingsMenu* Instance() { return s_Instance; }

    engine::GameObject* m_Root = nullptr;     // the panel, hidden while closed
    engine::GameObject* m_Credits = nullptr;  // the credits card over the panel
    VolumeSlider* m_Music = nullptr;
    VolumeSlider* m_Effects = nullptr;
    std::array<engine::ui::Button*, 3> m_Languages{};
    std::array<engine::ui::Image*, 3> m_LanguageMarks{};
    engine::ui::Text* m_Name = nullptr;
    engine::ui::Text* m_SupportID = nullptr;
    engine::ui::Text* m_Note = nullptr;  // what the last press did, when it is not plain to see
    engine::ui::Button* m_Close = nullptr;
    engine::ui::Button* m_Tutorial = nullptr;
    engine::ui::Button* m_CreditsButton = nullptr;
    engine::ui::Button* m_CreditsClose = nullptr;
    engine::ui::Button* m_Link = nullptr;

    // Scene wiring: whether the player is a guest who may link an account,
    // and how the scene offers it; what choosing a language does (default:
    // store it, relabel what is built from here on).
    std::function<bool()> m_CanLink;
    std::function<void()> m_OnLink;
    std::function<void(int)> m_OnLanguage;
    // In a match the tutorial is shown at once instead of at the next start.
    std::function<void()> m_OnTutorial;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void Open();
    void Close();
    bool IsOpen() const;
    bool CreditsShown() const;
    void ShowCredits(bool show);
    // Escape: the credits first, then the panel. False when nothing was open.
    bool Back();

    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    void ChooseLanguage(int id);
    int Language() const;
    void ReplayTutorial();
    void Link();
    // Reads the settings again into the controls.
    void Refresh();

private:
    void SetNote(const std::string& text);
    static inline SettingsMenu* s_Instance = nullptr;
};
