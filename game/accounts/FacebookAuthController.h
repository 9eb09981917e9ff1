/*
 * Declares the component that takes a player through the social log-in and keeps the token, name
 * and picture address it yields. Callers subscribe to the two events, call SignInFacebook and keep
 * Update running, since the results of the log-in and profile requests are acted on there.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/accounts/FirebaseAuthController.h"

namespace services::social {
// Used only by reference below, so a declaration is enough and the social service header stays out
// of this one.
struct GraphResult;
struct LoginResult;
}  // namespace services::social

namespace Zanel::Auth {

// The social network sign-in: log-in with "public_profile", first name and
// 128 x 128 picture, then the backend sign-in with the access token.
class FacebookAuthController : public engine::Component {
public:
    static inline FacebookAuthController* m_Instance = nullptr;
    static FacebookAuthController* Instance() { return m_Instance; }

    FacebookAuthController();
    ~FacebookAuthController() override;
    void OnDestroy() override;
    void Update() override;

    AuthDelegates::AuthCallback OnAuthComplete;
    AuthDelegates::AuthCallback OnAuthFailed;
    // Both flags are raised in the sign-in callbacks and lowered in Update.
    bool m_TaskFlag_AuthFailed = false;
    bool m_TaskFlag_AuthComplete = false;
    std::string m_UserName;
    std::string m_UserPhotoUrl;
    std::string m_AccessToken;  // secret: never logged or shown

    const std::string& CurAccessToken() const { return m_AccessToken; }
    const std::string& CurUserName() const { return m_UserName; }
    const std::string& CurUserPhotoURL() const { return m_UserPhotoUrl; }
    bool IsLoggedIn() const;

    void SignInFacebook();
    void Handle_OnSDKInitialized();
    void Handle_OnHideGame(bool _isGameShown);
    void FBLogin();
    void AuthCallback(const services::social::LoginResult& result);
    void FBGetUserame();
    void FBGetPhotoURL();
    void Handle_OnFirebaseSignInComplete(const std::optional<services::backend::AuthUser>& _user);

private:
    // Shared with pending callbacks and set to false on destruction; it outlives the object while
    // a callback still holds it.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace Zanel::Auth
