/*
 * Signs players in with the backend, either anonymously or with a credential built from a
 * provider's tokens, and keeps a copy of the current user. InitializeFirebase has to run first,
 * because without the service a sign-in reports an empty user. Replies pass through
 * HandleSignInWithUser, which reduces them to a user or nothing, and then through the wrapper made
 * by Guard. The anonymous path ends in the two events, the provider paths in the caller's
 * callback.
 */
#include "game/accounts/FirebaseAuthController.h"

#include "engine/core/Log.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/FirebaseUserConnection.h"

namespace Zanel::Auth {

FirebaseAuthController::FirebaseAuthController() { m_Instance = this; }

FirebaseAuthController::~FirebaseAuthController() {
    *m_Alive = false;
    if (m_Instance == this) m_Instance = nullptr;
}

void FirebaseAuthController::OnDestroy() {
    *m_Alive = false;
    // From here on CurUser returns nothing and a new sign-in fails at once.
    auth = nullptr;
    if (m_Instance == this) m_Instance = nullptr;
}

std::optional<services::backend::AuthUser> FirebaseAuthController::CurUser() const {
    return auth ? auth->CurrentUser() : std::nullopt;
}

void FirebaseAuthController::InitializeFirebase() {
    if (FirebaseUserConnection* connection = FirebaseUserConnection::Instance()) connection->Initialize();
    auth = AccountServices::Auth();
    if (!auth) engine::Log::Error("No authentication service: nobody can sign in");
    // Picks up a user the service already holds, before a sign-in has been asked for.
    AuthStateChanged();
}

void FirebaseAuthController::AuthStateChanged() {
    std::optional<services::backend::AuthUser> current = CurUser();
    const auto uidOf = [](const std::optional<services::backend::AuthUser>& u) { return u ? u->uid : std::string(); };
    // No user counts as an empty uid, so a repeated call while signed out stays silent. A change
    // from "a" to "b" logs just "Signed in b", since the sign-out message needs the new user to be
    // absent.
    if (uidOf(current) == uidOf(user)) return;
    const bool signedIn = current.has_value();
    if (!signedIn && user) engine::Log::Info("Signed out " + user->uid);
    user = current;
    if (signedIn) engine::Log::Info("Signed in " + user->uid);
}

// Uses no member, so a late reply can run it after the controller is gone; the check for that sits
// inside the callback it is given.
void FirebaseAuthController::HandleSignInWithUser(const services::backend::AuthResult& result,
                                                  const UserCallback& callback) {
    if (!result.ok) {
        engine::Log::Error("Sign-in with the backend encountered an error: " + result.error);
        if (callback) callback(std::nullopt);
        return;
    }
    engine::Log::Info("Sign-in with the backend completed. User ID: " + result.user.uid);
    if (callback) callback(result.user);
}

namespace {
// Wraps a callback so that it only runs while the controller lives, and
// refreshes its view of the current user first.
FirebaseAuthController::UserCallback Guard(std::shared_ptr<bool> alive, FirebaseAuthController* self,
                                           FirebaseAuthController::UserCallback cb) {
    return [alive, self, cb](const std::optional<services::backend::AuthUser>& u) {
        if (!*alive) return;
        // Runs for failed sign-ins too, and before the callback, which can then rely on the stored
        // user matching the service.
        self->AuthStateChanged();
        if (cb) cb(u);
    };
}
}  // namespace

void FirebaseAuthController::SignInAnonymously() {
    if (!auth) {
        Handle_OnFirebaseSignInComplete(std::nullopt);
        return;
    }
    UserCallback cb = Guard(m_Alive, this, [this](const auto& u) { Handle_OnFirebaseSignInComplete(u); });
    auth->SignInAnonymously([cb](const services::backend::AuthResult& r) { HandleSignInWithUser(r, cb); });
}

void FirebaseAuthController::SignInWithFB(const std::string& _accessToken, const std::string& _idToken,
                                          UserCallback _callback) {
    if (!auth) {
        // Called before SignInWithFB returns, so the caller must be ready for an answer during its
        // own call.
        if (_callback) _callback(std::nullopt);
        return;
    }
    services::backend::AuthCredential credential;
    credential.providerId = "facebook.com";
    credential.accessToken = _accessToken;
    credential.idToken = _idToken;
    UserCallback cb = Guard(m_Alive, this, std::move(_callback));
    auth->SignInWithCredential(credential, [cb](const services::backend::AuthResult& r) { HandleSignInWithUser(r, cb); });
}

void FirebaseAuthController::SignInWithApple(const std::string& _identityToken, const std::string& _authorizationCode,
                                             const std::string& _rawNonce, UserCallback _callback) {
    engine::Log::Info("Antes del OAuthProvider");
    services::backend::AuthCredential credential;
    credential.providerId = "apple.com";
    credential.idToken = _identityToken;
    // The raw nonce goes here, not its hash: the backend hashes it and compares the result with
    // the one inside Apple's token.
    credential.rawNonce = _rawNonce;
    // The REST sign-in takes no authorisation code; it is not sent anywhere.
    (void)_authorizationCode;
    engine::Log::Info("Despues del OAuthProvider");
    if (!auth) {
        if (_callback) _callback(std::nullopt);
        return;
    }
    UserCallback cb = Guard(m_Alive, this, std::move(_callback));
    auth->SignInWithCredential(credential, [cb](const services::backend::AuthResult& r) { HandleSignInWithUser(r, cb); });
}

void FirebaseAuthController::Handle_OnFirebaseSignInComplete(const std::optional<services::backend::AuthUser>& _user) {
    // The events carry no user. After a successful anonymous sign-in the stored one is already
    // refreshed, so listeners can read it from the controller.
    if (_user) {
        if (OnAuthComplete.HasSubscribers()) OnAuthComplete.Invoke();
    } else if (OnAuthFailed.HasSubscribers()) {
        OnAuthFailed.Invoke();
    }
}

}  // namespace Zanel::Auth
