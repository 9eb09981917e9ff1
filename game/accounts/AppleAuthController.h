/*
 * Declares the component that carries an Apple sign-in from the first request to the backend and
 * reports the outcome through two callbacks. AuthSystem subscribes to both and then calls
 * InitializeController. The three flags pass work from the service callbacks to Update, and the
 * credential strings wait in the members in between.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/accounts/FirebaseAuthController.h"

namespace services::apple {
class AppleSignInService;
struct AppleResult;
}  // namespace services::apple

namespace Zanel::Auth {

// Sign in with Apple: a silent quick log-in first, the full request (name
// and e-mail) when that fails, then the backend sign-in.
class AppleAuthController : public engine::Component {
public:
    // The newest object takes this place. A destroyed one clears it only if it is still the
    // registered one.
    static inline AppleAuthController* m_Instance = nullptr;
    static AppleAuthController* Instance() { return m_Instance; }

    AppleAuthController();
    ~AppleAuthController() override;
    void OnDestroy() override;
    void Update() override;

    AuthDelegates::AuthCallback OnAuthComplete;
    AuthDelegates::AuthCallback OnAuthFailed;
    bool m_Flag_SignInRequired_Apple = false;
    bool m_Flag_AuthFailed_Apple = false;
    bool m_Flag_AuthReady_Apple = false;
    // Not owned. It stays null until InitializeController finds a supported platform, and Update
    // does nothing while it is null.
    services::apple::AppleSignInService* appleAuthManager = nullptr;
    std::string m_UserID;
    std::string m_UserName;
    std::string m_RawNonce;           // secret
    std::string m_AuthorizationCode;  // secret
    std::string m_IdentityToken;      // secret

    const std::string& UserID() const { return m_UserID; }
    const std::string& UserName() const { return m_UserName; }
    bool IsSupportedPlatform() const;

    void InitializeController();
    void AttemptQuickLogin();
    void SignInWithApple();
    void Handle_OnFirebaseSignInComplete(const std::optional<services::backend::AuthUser>& _user);

private:
    void TakeCredential(const services::apple::AppleResult& result, const std::string& rawNonce);
    // Copied into each service callback; false once the component is destroyed.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace Zanel::Auth
