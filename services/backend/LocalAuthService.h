#pragma once
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/storage/SqlDatabase.h"
#include "services/backend/AuthService.h"

namespace services::backend {

// The offline auth service: accounts in accounts.db (SQLite) in the data
// folder. User ids are random and never change; the signed-in user is
// remembered, so the same device signs the same anonymous user in again.
// Provider credentials are read as SandboxCredential.h describes, one
// account per (provider, provider user id). Answers come on the main thread.
class LocalAuthService : public AuthService {
public:
    static constexpr const char* kFileName = "accounts.db";

    explicit LocalAuthService(const std::filesystem::path& dataDir);

    void SignInAnonymously(Callback done) override;
    void SignInWithCredential(const AuthCredential& credential, Callback done) override;
    std::optional<AuthUser> CurrentUser() const override;
    void SignOut() override;
    // "local.<user id>": nothing checks it; it only says who is signed in.
    std::string IdToken() override;

private:
    std::optional<AuthUser> Load(const std::string& uid);
    bool Insert(const AuthUser& user, const std::string& providerUserId);
    void SetCurrent(const std::optional<AuthUser>& user);
    static void Answer(Callback done, AuthResult result);

    mutable std::mutex m_Mutex;
    engine::SqlDatabase m_Db;
    std::optional<AuthUser> m_Current;
};

}  // namespace services::backend
