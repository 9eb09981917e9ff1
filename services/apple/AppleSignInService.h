#pragma once
#include <functional>
#include <string>

namespace services::apple {

// What a successful request hands back. The tokens are secrets: never log
// them, show them or store them outside the auth service.
struct AppleCredential {
    bool isAppleIdCredential = true;  // false for other credential kinds (ignored)
    std::string userId;
    std::string fullName;             // formatted in the default style; may be empty
    std::string identityToken;        // UTF-8 text of the token bytes
    std::string authorizationCode;    // UTF-8 text of the code bytes
};

struct AppleResult {
    bool ok = false;
    AppleCredential credential;
    std::string error;
};

// The phone maker's sign-in. Callbacks run inside Update(), on the main thread.
class AppleSignInService {
public:
    using Callback = std::function<void(const AppleResult&)>;
    static constexpr int kIncludeFullName = 1;
    static constexpr int kIncludeEmail = 2;

    virtual ~AppleSignInService() = default;
    virtual bool IsCurrentPlatformSupported() const = 0;
    // `nonce` is the SHA-256 digest (hex) of the raw nonce.
    virtual void QuickLogin(const std::string& nonce, Callback done) = 0;
    virtual void LoginWithAppleId(int options, const std::string& nonce, Callback done) = 0;
    virtual void Update() = 0;
};

// Off Apple platforms: not supported, and every request fails.
class UnsupportedAppleSignIn : public AppleSignInService {
public:
    bool IsCurrentPlatformSupported() const override { return false; }
    void QuickLogin(const std::string&, Callback done) override { m_Pending = std::move(done); }
    void LoginWithAppleId(int, const std::string&, Callback done) override { m_Pending = std::move(done); }
    void Update() override {
        if (!m_Pending) return;
        Callback done = std::move(m_Pending);
        m_Pending = nullptr;
        AppleResult refused;
        refused.error = "Sign in with Apple is not available on this platform";
        done(refused);
    }

private:
    Callback m_Pending;
};

}  // namespace services::apple
