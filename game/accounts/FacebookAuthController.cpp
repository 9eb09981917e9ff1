/*
 * Runs the social sign-in as a chain of asynchronous steps: SDK start, log-in, first name, picture
 * address, then the backend sign-in with the access token. A callback either starts the next step
 * or raises a flag, and Update turns the flags into the failure event or the backend call. The
 * token, name and address gathered on the way stay in members. Callbacks hold a copy of m_Alive,
 * so a reply that arrives after the component is gone does nothing.
 */
#include "game/accounts/FacebookAuthController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/ProviderSignIn.h"
#include "game/accounts/RecordText.h"
#include "services/social/SocialService.h"

namespace Zanel::Auth {

FacebookAuthController::FacebookAuthController() { m_Instance = this; }

FacebookAuthController::~FacebookAuthController() {
    *m_Alive = false;
    // A newer controller may have taken over the static pointer, so it is cleared only while it
    // still points here.
    if (m_Instance == this) m_Instance = nullptr;
}

void FacebookAuthController::OnDestroy() {
    *m_Alive = false;
    if (m_Instance == this) m_Instance = nullptr;
}

bool FacebookAuthController::IsLoggedIn() const {
    services::social::SocialService* sdk = AccountServices::Social();
    return sdk && sdk->IsLoggedIn();
}

void FacebookAuthController::SignInFacebook() {
    services::social::SocialService* sdk = AccountServices::Social();
    if (!sdk) {
        engine::Log::Error("Failed to Initialize the Facebook SDK");
        // Runs before SignInFacebook returns, so listeners have to subscribe before they start the
        // sign-in.
        if (OnAuthFailed.HasSubscribers()) OnAuthFailed.Invoke();
        return;
    }
    if (sdk->IsInitialized()) {
        sdk->ActivateApp();
        FBLogin();
        return;
    }
    // The copy keeps the flag readable after this object is freed, when its members no longer are.
    auto alive = m_Alive;
    sdk->Init([this, alive] { if (*alive) Handle_OnSDKInitialized(); },
              [this, alive](bool shown) { if (*alive) Handle_OnHideGame(shown); });
}

void FacebookAuthController::Handle_OnSDKInitialized() {
    services::social::SocialService* sdk = AccountServices::Social();
    if (sdk && sdk->IsInitialized()) {
        sdk->ActivateApp();
        FBLogin();
        return;
    }
    engine::Log::Error("Failed to Initialize the Facebook SDK");
    if (OnAuthFailed.HasSubscribers()) OnAuthFailed.Invoke();
}

// Hiding the game stops scaled time; showing it sets the scale to 1, whatever it was before.
void FacebookAuthController::Handle_OnHideGame(bool _isGameShown) { engine::Time::SetTimeScale(_isGameShown ? 1.0f : 0.0f); }

void FacebookAuthController::FBLogin() {
    services::social::SocialService* sdk = AccountServices::Social();
    // An existing session skips the log-in request and goes on with its current token. The service
    // is used here without a null test, so callers check it first.
    if (sdk->IsLoggedIn()) {
        m_AccessToken = sdk->AccessToken();
        FBGetUserame();
        return;
    }
    auto alive = m_Alive;
    sdk->LogInWithReadPermissions({"public_profile"}, [this, alive](const services::social::LoginResult& r) {
        if (*alive) AuthCallback(r);
    });
}

void FacebookAuthController::AuthCallback(const services::social::LoginResult& result) {
    services::social::SocialService* sdk = AccountServices::Social();
    if (!result.error.empty()) {
        engine::Log::Error(SafeText(result.error, 300));
        m_TaskFlag_AuthFailed = true;
        return;
    }
    // A missing error is not enough: a cancelled log-in, or one that left no session, falls
    // through and counts as a failure.
    if (!result.cancelled && sdk && sdk->IsLoggedIn()) {
        m_AccessToken = sdk->AccessToken();
        FBGetUserame();
        return;
    }
    engine::Log::Info("User cancelled login");
    m_TaskFlag_AuthFailed = true;
}

void FacebookAuthController::FBGetUserame() {
    auto alive = m_Alive;
    AccountServices::Social()->GraphGet("/me?fields=first_name", [this, alive](const services::social::GraphResult& r) {
        if (!*alive) return;
        if (!r.error.empty()) {
            engine::Log::Error("ERR: Can't get user display name from FB " + SafeText(r.error, 300));
            m_TaskFlag_AuthFailed = true;
            return;
        }
        auto it = r.data.find("first_name");
        // A missing or non-text name becomes empty and the sign-in goes on; only a failed request
        // ends it.
        m_UserName = it != r.data.end() && it->is_string() ? SafeText(it->get<std::string>(), 256) : "";
        FBGetPhotoURL();
    });
}

void FacebookAuthController::FBGetPhotoURL() {
    auto alive = m_Alive;
    AccountServices::Social()->GraphGet(
        "/me/picture?redirect=false&type=square&height=128&width=128", [this, alive](const services::social::GraphResult& r) {
            if (!*alive) return;
            if (!r.error.empty() || r.cancelled) {
                engine::Log::Error("ERR: Can't get user photo URL from FB " + SafeText(r.error, 300));
                m_TaskFlag_AuthFailed = true;
                return;
            }
            // Cleared first, so a reply without an address does not leave the one from an earlier
            // sign-in.
            m_UserPhotoUrl.clear();
            auto data = r.data.find("data");
            if (data != r.data.end() && data->is_object()) {
                auto url = data->find("url");
                if (url != data->end() && url->is_string()) m_UserPhotoUrl = SafeText(url->get<std::string>(), 512);
            }
            m_TaskFlag_AuthComplete = true;
        });
}

void FacebookAuthController::Update() {
    // Comes before the flags are read, so a callback that runs inside this call is acted on in the
    // same frame.
    if (services::social::SocialService* sdk = AccountServices::Social()) sdk->Update();
    if (m_TaskFlag_AuthFailed) {
        // Lowered before the event, so a failure raised by a listener that tries again at once is
        // not wiped.
        m_TaskFlag_AuthFailed = false;
        if (OnAuthFailed.HasSubscribers()) OnAuthFailed.Invoke();
    }
    if (m_TaskFlag_AuthComplete) {
        m_TaskFlag_AuthComplete = false;
        engine::Log::Info("Calling Sign in with Facebook! -> Name: " + m_UserName);
        FirebaseAuthController* firebase = ProviderSignIn::Prepare();
        if (!firebase) {
            // Without a backend controller the attempt ends through the same report as a finished
            // backend sign-in, with an empty user.
            Handle_OnFirebaseSignInComplete(std::nullopt);
            return;
        }
        services::social::SocialService* sdk = AccountServices::Social();
        auto alive = m_Alive;
        firebase->SignInWithFB(m_AccessToken, sdk ? sdk->IdentityToken() : "",
                               [this, alive](const auto& u) { if (*alive) Handle_OnFirebaseSignInComplete(u); });
    }
}

void FacebookAuthController::Handle_OnFirebaseSignInComplete(const std::optional<services::backend::AuthUser>& _user) {
    ProviderSignIn::Report(_user, OnAuthComplete, OnAuthFailed);
}

}  // namespace Zanel::Auth
