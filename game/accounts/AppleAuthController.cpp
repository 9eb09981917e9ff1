/*
 * Runs Sign in with Apple from the quick log-in to the backend sign-in. The service callbacks only
 * store results and raise flags, and Update acts on those flags. A failed quick log-in leads to
 * the full request, a failed full request to OnAuthFailed, and a credential goes on to the backend
 * through ProviderSignIn. InitializeController has to run first, as it sets the service pointer
 * the requests use.
 */
#include "game/accounts/AppleAuthController.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AuthTools.h"
#include "game/accounts/ProviderSignIn.h"
#include "game/accounts/RecordText.h"
#include "services/apple/AppleSignInService.h"

namespace Zanel::Auth {

AppleAuthController::AppleAuthController() { m_Instance = this; }

AppleAuthController::~AppleAuthController() {
    *m_Alive = false;
    if (m_Instance == this) m_Instance = nullptr;
}

// Clearing the manager makes Update return at once, and m_Alive tells callbacks still under way
// that they must not touch this object.
void AppleAuthController::OnDestroy() {
    *m_Alive = false;
    appleAuthManager = nullptr;
    if (m_Instance == this) m_Instance = nullptr;
}

bool AppleAuthController::IsSupportedPlatform() const {
    services::apple::AppleSignInService* s = AccountServices::Apple();
    return s && s->IsCurrentPlatformSupported();
}

void AppleAuthController::InitializeController() {
    if (IsSupportedPlatform()) appleAuthManager = AccountServices::Apple();
    // On an unsupported platform OnAuthFailed is raised inside this call, so a caller has to
    // subscribe before calling.
    if (appleAuthManager) {
        AttemptQuickLogin();
        return;
    }
    engine::Log::Info("Unsupported platform for Apple Login!");
    if (OnAuthFailed.HasSubscribers()) OnAuthFailed.Invoke();
}

void AppleAuthController::TakeCredential(const services::apple::AppleResult& result, const std::string& rawNonce) {
    m_RawNonce = rawNonce;
    m_IdentityToken = result.credential.identityToken;
    m_AuthorizationCode = result.credential.authorizationCode;
    // Raised last, when all that Update passes to the backend is in place.
    m_Flag_AuthReady_Apple = true;
}

namespace {
// A raw nonce and its digest; false, logged, when no nonce can be made.
bool MakeNonce(std::string& raw, std::string& digest) {
    // The digest goes to Apple and the raw value to the backend, which can hash it and compare it
    // with the nonce in the identity token. An exception becomes false so that each caller can
    // raise its own flag.
    try {
        raw = AuthTools::GenerateRandomString(32);
        digest = AuthTools::GenerateSHA256NonceFromRawNonce(raw);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Sign in with Apple: no nonce (") + e.what() + ")");
        return false;
    }
}
}  // namespace

void AppleAuthController::AttemptQuickLogin() {
    std::string raw, digest;
    if (!MakeNonce(raw, digest)) {
        // Without a nonce the full request is tried next. It makes a nonce of its own, and only a
        // failure there ends the sign-in.
        m_Flag_SignInRequired_Apple = true;
        return;
    }
    // The callback holds its own reference to the flag, so it can still read it after this object
    // is gone.
    auto alive = m_Alive;
    appleAuthManager->QuickLogin(digest,
                                 [this, alive, raw](const services::apple::AppleResult& r) {
                                     if (!*alive) return;
                                     if (!r.ok) {
                                         engine::Log::Warning("Quick Login Failed " + SafeText(r.error, 300));
                                         m_Flag_SignInRequired_Apple = true;
                                         return;
                                     }
                                     if (!r.credential.isAppleIdCredential) return;
                                     // The quick log-in leaves m_UserID and m_UserName as they
                                     // were; only the full request fills them.
                                     TakeCredential(r, raw);
                                     engine::Log::Info("Quick Login completed!");
                                 });
}

void AppleAuthController::SignInWithApple() {
    std::string raw, digest;
    if (!MakeNonce(raw, digest)) {
        m_Flag_AuthFailed_Apple = true;
        return;
    }
    auto alive = m_Alive;
    const int options = services::apple::AppleSignInService::kIncludeFullName | services::apple::AppleSignInService::kIncludeEmail;
    appleAuthManager->LoginWithAppleId(options, digest,
                                       [this, alive, raw](const services::apple::AppleResult& r) {
                                           if (!*alive) return;
                                           if (!r.ok) {
                                               engine::Log::Warning("Sign in with Apple failed " + SafeText(r.error, 300));
                                               m_Flag_AuthFailed_Apple = true;
                                               return;
                                           }
                                           if (!r.credential.isAppleIdCredential) return;
                                           m_UserID = SafeText(r.credential.userId, 256);
                                           // Apple sends the name only when the user first
                                           // authorises the app, so it can be empty on later
                                           // sign-ins. AuthSystem then uses the name saved on the
                                           // device.
                                           m_UserName = SafeText(r.credential.fullName, 256);
                                           TakeCredential(r, raw);
                                       });
}

void AppleAuthController::Update() {
    if (!appleAuthManager) return;
    appleAuthManager->Update();
    // Each flag is cleared before its action, so that the action can raise flags anew. If
    // SignInWithApple finds no nonce, its failure flag is handled by the next block in this same
    // Update.
    if (m_Flag_SignInRequired_Apple) {
        m_Flag_SignInRequired_Apple = false;
        SignInWithApple();
    }
    if (m_Flag_AuthFailed_Apple) {
        m_Flag_AuthFailed_Apple = false;
        if (OnAuthFailed.HasSubscribers()) OnAuthFailed.Invoke();
    }
    if (m_Flag_AuthReady_Apple) {
        m_Flag_AuthReady_Apple = false;
        engine::Log::Info("Calling Sign in with apple! -> Name: " + m_UserName);
        FirebaseAuthController* firebase = ProviderSignIn::Prepare();
        if (!firebase) {
            // Without a controller the sign-in is reported as one without a user, along the same
            // route as a backend answer.
            Handle_OnFirebaseSignInComplete(std::nullopt);
            return;
        }
        auto alive = m_Alive;
        firebase->SignInWithApple(m_IdentityToken, m_AuthorizationCode, m_RawNonce,
                                  [this, alive](const auto& u) { if (*alive) Handle_OnFirebaseSignInComplete(u); });
    }
}

void AppleAuthController::Handle_OnFirebaseSignInComplete(const std::optional<services::backend::AuthUser>& _user) {
    ProviderSignIn::Report(_user, OnAuthComplete, OnAuthFailed);
}

}  // namespace Zanel::Auth
