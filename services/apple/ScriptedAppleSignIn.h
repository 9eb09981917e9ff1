#pragma once
#include <string>
#include <vector>

#include "services/apple/AppleSignInService.h"

namespace services::apple {

// Sign in with Apple as a script says, for tests: the quick log-in and the
// full request each succeed or fail; answers arrive at the next Update().
class ScriptedAppleSignIn : public AppleSignInService {
public:
    struct Script {
        bool supported = true;
        bool quickOk = false;
        std::string quickError = "no stored credential";
        bool fullOk = true;
        std::string fullError = "the player cancelled";
        bool otherCredentialKind = false;
        AppleCredential credential{true, "apple-user-1", "Cata Ruiz", "scripted-identity-token", "scripted-code"};
    };

    Script script;
    std::vector<std::string> quickNonces, fullNonces;
    std::vector<int> fullOptions;

    bool IsCurrentPlatformSupported() const override { return script.supported; }
    void QuickLogin(const std::string& nonce, Callback done) override {
        quickNonces.push_back(nonce);
        AppleResult r{script.quickOk, script.credential, script.quickOk ? "" : script.quickError};
        r.credential.isAppleIdCredential = !script.otherCredentialKind;
        Queue(r, std::move(done));
    }
    void LoginWithAppleId(int options, const std::string& nonce, Callback done) override {
        fullNonces.push_back(nonce);
        fullOptions.push_back(options);
        AppleResult r{script.fullOk, script.credential, script.fullOk ? "" : script.fullError};
        r.credential.isAppleIdCredential = !script.otherCredentialKind;
        Queue(r, std::move(done));
    }
    void Update() override {
        auto pending = std::move(m_Pending);
        m_Pending.clear();
        for (auto& [result, done] : pending)
            if (done) done(result);
    }

private:
    void Queue(AppleResult r, Callback done) { m_Pending.emplace_back(std::move(r), std::move(done)); }
    std::vector<std::pair<AppleResult, Callback>> m_Pending;
};

}  // namespace services::apple
