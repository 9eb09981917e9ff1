#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/AuthService.h"

namespace services::backend {

// A test double: each sign-in takes the next scripted outcome (a success
// signs its user in), or, with none left, succeeds with a made-up user:
// anonymous "scripted-anon-<n>", or "scripted-<provider>-<n>". Answers come
// through the main-thread queue unless `immediate` is set.
class ScriptedAuthService : public AuthService {
public:
    struct Call {
        std::string kind;        // "anonymous" or "credential"
        std::string providerId;  // for "credential"
    };

    void Script(AuthResult outcome);
    void SetImmediate(bool immediate) { m_Immediate = immediate; }
    std::vector<Call> Calls() const;

    void SignInAnonymously(Callback done) override;
    void SignInWithCredential(const AuthCredential& credential, Callback done) override;
    std::optional<AuthUser> CurrentUser() const override;
    void SignOut() override;
    // "scripted-token-<uid>" while someone is signed in.
    std::string IdToken() override;

private:
    void Finish(AuthResult result, Callback done);

    mutable std::mutex m_Mutex;
    std::deque<AuthResult> m_Script;
    std::vector<Call> m_Calls;
    std::optional<AuthUser> m_Current;
    int m_Counter = 0;
    bool m_Immediate = false;
};

}  // namespace services::backend
