/*
 * Holds the log-in scene's panels, buttons and fields, with the handlers that react to them. The
 * object pointers are not owned, and each may stay null because the code tests it before use.
 * SetState records the current step and switches the panels to match, so a step is changed through
 * it and not by touching the panels.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/accounts/AccountEnums.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class InputField;
class Text;
}  // namespace engine::ui
class LoadingDimmer;

namespace Zanel::Auth {

// The first-run onboarding of the log-in scene: age, the location question
// for ages 13 to 15, then the name and the sign-in choices. It also shows
// the connection problem choice (Retry / Play offline) of a returning player.
class InfoCollector : public engine::Component {
public:
    enum class PlatformMode { Android = 0, iOS = 1, MAX = 2 };

    // Set by the constructor, so the newest collector wins; an older one that is destroyed later
    // leaves it alone.
    static inline InfoCollector* m_Instance = nullptr;
    static InfoCollector* Instance() { return m_Instance; }

    engine::GameObject* gobj_Age = nullptr;
    engine::GameObject* gobj_Location = nullptr;
    engine::GameObject* gobj_Credentials_iOS = nullptr;
    engine::GameObject* gobj_Credentials_Android = nullptr;
    engine::GameObject* gobj_Error = nullptr;
    engine::ui::Button* m_Btn_AskAge = nullptr;
    engine::ui::Button* m_Btn_AskName = nullptr;
    engine::ui::Button* m_Btn_AskLocation_Affirmative = nullptr;
    engine::ui::Button* m_Btn_AskLocation_Negative = nullptr;
    // Its alpha also serves as the dimmer's state: IsDimmerShown compares it with 0.5.
    engine::ui::CanvasGroup* m_Dimmer = nullptr;
    engine::ui::InputField* InputName_iOS = nullptr;
    engine::ui::InputField* InputName_Android = nullptr;
    engine::ui::InputField* InputAge = nullptr;
    // The last age that parsed as a number; 0 until then.
    int AgeNumber = 0;
    PlatformMode m_PlatformMode = PlatformMode::Android;
    // The connection problem panel and the scene's fade.
    engine::GameObject* gobj_Offline = nullptr;
    LoadingDimmer* m_SceneDimmer = nullptr;

    InfoCollector() { m_Instance = this; }
    ~InfoCollector() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GoToState(Zanel::Enums::eInfoState _state) { SetState(_state); }
    void SetState(Zanel::Enums::eInfoState _state);
    Zanel::Enums::eInfoState State() const { return m_State; }
    void ShowDimmer(bool _show);
    bool IsDimmerShown() const;

    void Handle_ProcessAge();
    void Handle_ProcessLocation(bool _residesInCalifornia);
    void Handle_ProcessName();
    void Handle_FacebookClick();
    void Handle_AppleClick();
    void Handle_ErrorPopupCloseClick();
    void Handle_OnLoginComplete();
    void Handle_OnLoginFailed();
    void Handle_RetryClick();
    void Handle_PlayOfflineClick();

private:
    void Subscribe();
    void Unsubscribe();
    // In None no question is on screen, and only then does Update tie the dimmer to a pending
    // sign-in.
    Zanel::Enums::eInfoState m_State = Zanel::Enums::eInfoState::None;
    // Subscriptions to the two login events; 0 means there is none to remove.
    engine::EventHandle m_Complete = 0, m_Failed = 0;
};

}  // namespace Zanel::Auth
