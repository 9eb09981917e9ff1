#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui
class LoadingDimmer;

// The "TitleScreen" scene's manager: first-run defaults, the menu music, the
// mute button, the language choice, the store, the ranking screen, the
// log-in pop-up and the way on to the campaign map.
class TitleScreen : public engine::Component {
public:
    static TitleScreen* Instance() { return _instance; }

    TitleScreen();
    ~TitleScreen() override;
    bool WantsUpdate() const override { return false; }
    void Start() override { PreInitialize(); }
    void OnDestroy() override;

    void PreInitialize();
    void GoToGameplay();
    void ChangeLanguage(std::int32_t id);
    void ShowStore(bool show);
    void TryShowLeaderboard();
    void HideLeaderboard();
    void MuteUnmute();
    void SetAudioButtonState();
    void Initialize() { SetAudioButtonState(); }
    void CheckLogin();
    void Handle_OnPopupClosed();
    void HideLogInButton();
    void ShowLogInButton();
    void AllowInput() { m_InputAllowed = true; }
    void BlockInput() { m_InputAllowed = false; }

    // The defaults a first run needs; never overwrites a stored value.
    static void WriteFirstRunDefaults();

    static inline TitleScreen* _instance = nullptr;
    LoadingDimmer* m_Loader = nullptr;
    bool m_InputAllowed = true;
    // The ranking screen (scenes::BuildRankingPanel).
    engine::GameObject* Leaderboard = nullptr;
    // The log-in pop-up; none until the accounts land.
    engine::GameObject* m_Popup_LogIn = nullptr;
    engine::ui::Button* m_Btn_LogIn = nullptr;
    std::int32_t m_Score = 0;
    std::int32_t m_Highscore = 0;
    std::int32_t m_AudioState = 0;
    engine::ui::Image* m_AudioBtn = nullptr;

    // Whether the signed-in account is a guest that may link a full one
    // (AuthSystem.IsAnonAuth, set by the title scene). Unset: the log-in
    // button stays not interactable.
    std::function<bool()> m_IsAnonAuth;
    // The pop-up calls this when it is dismissed (closed, or its sign-in failed).
    std::function<void(std::function<void()>)> m_SubscribePopupClosed;
};
