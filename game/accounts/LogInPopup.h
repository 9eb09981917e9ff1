#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class RectTransform;
}

namespace Zanel::Auth {

// The title screen's offer to an anonymous player: continue with Facebook
// (or Apple, where offered) and keep the progress. Build it once with
// Build(), then Show() it from the log-in button.
class LogInPopup : public engine::Component {
public:
    using Delegate_OnPopupEvent = engine::Event<>;
    static constexpr const char* kRootName = "LogInPopup";

    Delegate_OnPopupEvent OnPopupClosed;
    Delegate_OnPopupEvent OnAuthComplete;
    Delegate_OnPopupEvent OnAuthFailed;
    engine::GameObject* m_RootObj = nullptr;
    engine::GameObject* m_ErrorPopupObj = nullptr;
    engine::ui::RectTransform* m_FacebookOption = nullptr;
    engine::GameObject* m_AppleOption = nullptr;
    engine::Vector3 m_AltPosition{0, 0, 0};

    // The pop-up (hidden) and its error message under `parent` (a canvas):
    // buttons "<parent>/LogInPopup/Card/Facebook", ".../Card/Close" and
    // "<parent>/LogInPopupError/Card/Close".
    static LogInPopup* Build(engine::Transform* parent);
    // The title screen's wiring in one call: builds the pop-up under `canvas`,
    // opens it from `logInButton` (interactive only for an anonymous player
    // signed in) and enables the button again when the pop-up is closed.
    static LogInPopup* Wire(engine::ui::Button* logInButton, engine::Transform* canvas);

    bool WantsUpdate() const override { return false; }
    // Showing the root (by Show or SetActive) lays the options out.
    void OnEnable() override;
    void OnDestroy() override;

    // `fn` runs when the player closes the pop-up or its sign-in fails (the
    // log-in button may be used again); a later call replaces the earlier one.
    void SetOnDismissed(std::function<void()> fn);

    void Show();
    bool IsShown() const;
    bool IsErrorShown() const;
    void Handle_OnContinueWithFacebookClick();
    void Handle_OnContinueWithAppleClick();
    void Handle_OnCloseClick();
    void Handle_OnErrorCloseClick();
    void Handle_OnLoginComplete();
    void Handle_OnLoginFailed();

private:
    void Subscribe();
    void Unsubscribe();
    engine::EventHandle m_Complete = 0, m_Failed = 0;
    engine::EventHandle m_DismissClosed = 0, m_DismissFailed = 0;
};

}  // namespace Zanel::Auth
