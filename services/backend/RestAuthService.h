#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/SqlDatabase.h"
#include "engine/tasks/TaskGroup.h"
#include "services/backend/AuthService.h"

namespace services::backend {

// Settings of the rest auth service (config.json "auth.rest.*").
struct RestAuthSettings {
    std::filesystem::path dataDir;  // where its own store lives
    std::string apiKey;
    // "" for the hosted service; else http://host:port of the emulator on a
    // loopback address (the production path then follows the host).
    std::string emulator;
    std::chrono::milliseconds timeout{15000};
    // An ID token with less than this left is refreshed before it is handed out.
    std::chrono::seconds refreshMargin{300};
};

// The hosted auth REST protocol: anonymous sign-up, sign-in with an identity
// provider's credential, token refresh. The user id and refresh token are
// kept in the service's own store (auth-session.db, readable by its owner
// only), so a returning player is the same user; tokens are never logged.
// Requests run on the worker pool; answers come on the main thread.
class RestAuthService : public AuthService {
public:
    static constexpr const char* kFileName = "auth-session.db";

    explicit RestAuthService(RestAuthSettings settings);
    // Ends requests under way and waits for their tasks.
    ~RestAuthService() override;

    void SignInAnonymously(Callback done) override;
    void SignInWithCredential(const AuthCredential& credential, Callback done) override;
    std::optional<AuthUser> CurrentUser() const override;
    void SignOut() override;
    std::string IdToken() override;

    // The endpoints in use (no key), for the log and tests.
    const std::string& AccountsEndpoint() const { return m_Accounts; }
    const std::string& TokenEndpoint() const { return m_Token; }

private:
    struct Session {
        AuthUser user;
        std::string idToken;
        std::string refreshToken;
        std::chrono::steady_clock::time_point expiry{};
    };
    struct Answer {
        int status = 0;
        nlohmann::json body;
        std::string error;  // the service's code ("INVALID_IDP_RESPONSE") or the transport problem
    };

    Answer Post(const std::string& url, const std::string& contentType, const std::string& body) const;
    AuthResult SignUp();
    AuthResult SignInWithIdp(const AuthCredential& credential);
    // Takes a sign-in answer's tokens into `session` and adopts it, unless
    // the answer lacks the user or a token.
    AuthResult AdoptSignIn(Session session, const nlohmann::json& body);
    // Refreshes the session's tokens; "" or the error code.
    std::string Refresh(Session& session);
    void Adopt(const Session& session);
    void Save(const Session& session);
    void Forget();
    void Run(std::function<AuthResult()> work, Callback done);
    bool Configured(std::string& why) const;

    const RestAuthSettings m_Settings;
    std::string m_Accounts;  // ".../identitytoolkit.googleapis.com/v1/accounts:"
    std::string m_Token;     // ".../securetoken.googleapis.com/v1/token"
    std::string m_ConfigError;

    mutable std::mutex m_Mutex;  // the session and the store
    engine::SqlDatabase m_Db;
    std::optional<Session> m_Session;
    std::mutex m_RefreshMutex;   // one refresh at a time

    std::atomic<bool> m_Cancel{false};
    engine::TaskGroup m_Tasks{engine::WorkerPool::Network()};
};

}  // namespace services::backend
