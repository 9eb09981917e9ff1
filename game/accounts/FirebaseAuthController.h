#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "services/backend/AuthService.h"

namespace Zanel::Auth {

namespace AuthDelegates {
using AuthCallback = engine::Event<>;
}

// The backend's authentication: every sign-in ends here, and it owns the
// current user the rest of the game asks for. Persistent singleton.
class FirebaseAuthController : public engine::Component {
public:
    using UserCallback = std::function<void(const std::optional<services::backend::AuthUser>&)>;

    static inline FirebaseAuthController* m_Instance = nullptr;
    static FirebaseAuthController* Instance() { return m_Instance; }

    FirebaseAuthController();
    ~FirebaseAuthController() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    services::backend::AuthService* auth = nullptr;
    std::optional<services::backend::AuthUser> user;
    AuthDelegates::AuthCallback OnAuthComplete;
    AuthDelegates::AuthCallback OnAuthFailed;

    services::backend::AuthService* CurAuth() const { return auth; }
    std::optional<services::backend::AuthUser> CurUser() const;

    void InitializeFirebase();
    void SignInAnonymously();
    // `idToken` is the sandbox's unsigned test token, when the social
    // service has one; the access token is the credential otherwise.
    void SignInWithFB(const std::string& _accessToken, const std::string& _idToken, UserCallback _callback);
    void SignInWithApple(const std::string& _identityToken, const std::string& _authorizationCode,
                         const std::string& _rawNonce, UserCallback _callback);
    static void HandleSignInWithUser(const services::backend::AuthResult& result, const UserCallback& callback);
    void Handle_OnFirebaseSignInComplete(const std::optional<services::backend::AuthUser>& _user);
    void AuthStateChanged();

private:
    // Results of sign-ins started before this object went away are dropped.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace Zanel::Auth
