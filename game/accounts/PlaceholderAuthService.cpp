/*
 * Signs players in on the device alone, keeping the current user in m_User under a mutex. Both
 * sign-in methods build a result and hand it to Finish, which stores the user of a successful one
 * and posts the callback to the main thread queue. A failed sign-in leaves the earlier user in
 * place.
 */
#include "game/accounts/PlaceholderAuthService.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/tasks/MainThreadQueue.h"
#include "game/accounts/AuthTools.h"

namespace {
constexpr const char* kAnonKey = "PlaceholderAuth.AnonymousUid";
}

void PlaceholderAuthService::Finish(services::backend::AuthResult result, Callback done) {
    if (result.ok) {
        std::lock_guard lock(m_Mutex);
        m_User = result.user;
    }
    // Posted after the lock's scope has ended, and with copies, because the callback runs when
    // this call's arguments may be gone.
    engine::MainThreadQueue::Post([result, done] {
        if (done) done(result);
    });
}

void PlaceholderAuthService::SignInAnonymously(Callback done) {
    std::string uid = engine::PlayerPrefs::GetString(kAnonKey);
    if (uid.empty()) {
        uid = Zanel::Auth::AuthTools::GenerateRandomString(28);
        for (char& c : uid)
            if (c == '.' || c == '-' || c == '_') c = 'x';
        engine::PlayerPrefs::SetString(kAnonKey, uid);
    }
    services::backend::AuthResult r;
    r.ok = true;
    r.user.uid = uid;
    Finish(r, std::move(done));
}

void PlaceholderAuthService::SignInWithCredential(const services::backend::AuthCredential& credential, Callback done) {
    services::backend::AuthResult r;
    const std::string& t = credential.accessToken;
    // The prefix is 8 characters long, so the user id starts at index 8. In "sandbox:sb-ann:Ann"
    // the second colon is at 14, giving the id "sb-ann" and the name "Ann". A colon right at 8
    // means an empty id and is refused.
    const std::size_t second = t.rfind("sandbox:", 0) == 0 ? t.find(':', 8) : std::string::npos;
    if (second == std::string::npos || second == 8) {
        r.error = "INVALID_IDP_RESPONSE";
        Finish(r, std::move(done));
        return;
    }
    const std::string providerUser = t.substr(8, second - 8);
    r.ok = true;
    // Hashing provider and user id together gives the same account on every sign-in, and a
    // different one for the same id at another provider.
    r.user.uid = Zanel::Auth::AuthTools::GenerateSHA256NonceFromRawNonce(credential.providerId + "|" + providerUser).substr(0, 28);
    r.user.displayName = t.substr(second + 1);
    r.user.providerId = credential.providerId;
    r.user.isAnonymous = false;
    Finish(r, std::move(done));
}

std::optional<services::backend::AuthUser> PlaceholderAuthService::CurrentUser() const {
    std::lock_guard lock(m_Mutex);
    return m_User;
}

void PlaceholderAuthService::SignOut() {
    std::lock_guard lock(m_Mutex);
    m_User.reset();
}

std::string PlaceholderAuthService::IdToken() { return ""; }
