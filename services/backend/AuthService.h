#pragma once
#include <functional>
#include <optional>
#include <string>

namespace services::backend {

// The signed-in account as the backend knows it.
struct AuthUser {
    std::string uid;
    std::string displayName;
    std::string photoUrl;
    // "" for an anonymous account, else the identity provider ("facebook.com", "apple.com").
    std::string providerId;
    bool isAnonymous = true;
};

// A credential an identity provider gave the game. Every field but
// providerId is a secret: never log it, show it or store it elsewhere.
struct AuthCredential {
    std::string providerId;   // "facebook.com" or "apple.com"
    std::string accessToken;  // Facebook
    std::string idToken;      // Apple (and unsigned test tokens against the emulator)
    std::string rawNonce;     // Apple: the nonce before hashing
};

struct AuthResult {
    bool ok = false;
    AuthUser user;
    // A short reason when !ok ("INVALID_IDP_RESPONSE", "network: timeout", ...);
    // never carries a token.
    std::string error;
};

// What the hosted authentication service offers the game. Results are
// delivered on the main thread (through engine::MainThreadQueue).
class AuthService {
public:
    using Callback = std::function<void(const AuthResult&)>;

    virtual ~AuthService() = default;

    // Signs the device's anonymous user in: the same device gets the same
    // user id again while the service keeps its store.
    virtual void SignInAnonymously(Callback done) = 0;

    // Signs in with a provider credential; the account replaces the current
    // user. One account per provider user id.
    virtual void SignInWithCredential(const AuthCredential& credential, Callback done) = 0;

    // The user signed in now, if any. Safe from any thread.
    virtual std::optional<AuthUser> CurrentUser() const = 0;

    // Forgets the current user (the stored refresh token too).
    virtual void SignOut() = 0;

    // A valid ID token for database requests, refreshed first when it is
    // near expiry; empty when nobody is signed in or the refresh failed.
    // May block on the network: call it off the main thread. Safe from any thread.
    virtual std::string IdToken() = 0;
};

}  // namespace services::backend
