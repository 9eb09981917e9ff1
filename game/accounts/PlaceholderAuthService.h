#pragma once
#include <mutex>
#include <optional>

#include "services/backend/AuthService.h"

// PLACEHOLDER until the backend's local auth service is merged: a device-only
// auth with the same promises (the device's anonymous user keeps its id, one
// account per provider user id). Ids live in the preference store; no tokens.
// Provider credentials are read in the sandbox form
// ("sandbox:<provider user id>:<name>" access tokens).
class PlaceholderAuthService : public services::backend::AuthService {
public:
    void SignInAnonymously(Callback done) override;
    void SignInWithCredential(const services::backend::AuthCredential& credential, Callback done) override;
    std::optional<services::backend::AuthUser> CurrentUser() const override;
    void SignOut() override;
    std::string IdToken() override;

private:
    void Finish(services::backend::AuthResult result, Callback done);
    mutable std::mutex m_Mutex;
    std::optional<services::backend::AuthUser> m_User;
};
