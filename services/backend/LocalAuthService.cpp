#include "services/backend/LocalAuthService.h"

#include "engine/core/Log.h"
#include "engine/tasks/MainThreadQueue.h"
#include "services/backend/RandomId.h"
#include "services/backend/SandboxCredential.h"

namespace services::backend {

LocalAuthService::LocalAuthService(const std::filesystem::path& dataDir) {
    std::string error;
    if (!m_Db.Open(dataDir / kFileName, error) ||
        !m_Db.CreateSchema({"CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, provider TEXT NOT NULL, "
                          "provider_uid TEXT NOT NULL, name TEXT NOT NULL, photo TEXT NOT NULL)",
                          "CREATE UNIQUE INDEX IF NOT EXISTS by_provider ON accounts (provider, provider_uid) "
                          "WHERE provider <> ''",
                          "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL)"},
                         &error)) {
        engine::Log::Error("Account store unavailable; accounts last only until the game ends: " + error);
        m_Db.Close();
        return;
    }
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.Execute("SELECT value FROM state WHERE key = 'current'", {}, &rows) && !rows.empty())
        m_Current = Load(engine::SqlDatabase::Text(rows[0][0]));
}

std::optional<AuthUser> LocalAuthService::Load(const std::string& uid) {
    std::vector<engine::SqlDatabase::Row> rows;
    if (!m_Db.Execute("SELECT uid, provider, name, photo FROM accounts WHERE uid = ?", {uid}, &rows) || rows.empty())
        return std::nullopt;
    AuthUser u;
    u.uid = engine::SqlDatabase::Text(rows[0][0]);
    u.providerId = engine::SqlDatabase::Text(rows[0][1]);
    u.displayName = engine::SqlDatabase::Text(rows[0][2]);
    u.photoUrl = engine::SqlDatabase::Text(rows[0][3]);
    u.isAnonymous = u.providerId.empty();
    return u;
}

bool LocalAuthService::Insert(const AuthUser& user, const std::string& providerUserId) {
    if (!m_Db.IsOpen()) return true;
    std::string error;
    if (m_Db.Execute("INSERT INTO accounts (uid, provider, provider_uid, name, photo) VALUES (?, ?, ?, ?, ?)",
                     {user.uid, user.providerId, providerUserId, user.displayName, user.photoUrl}, nullptr, &error))
        return true;
    engine::Log::Error("Account store write failed: " + error);
    return false;
}

void LocalAuthService::SetCurrent(const std::optional<AuthUser>& user) {
    m_Current = user;
    if (!m_Db.IsOpen()) return;
    if (user)
        m_Db.Execute("INSERT INTO state (key, value) VALUES ('current', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     {user->uid});
    else
        m_Db.Execute("DELETE FROM state WHERE key = 'current'");
}

void LocalAuthService::Answer(Callback done, AuthResult result) {
    if (!done) return;
    engine::MainThreadQueue::Post([done = std::move(done), result = std::move(result)] { done(result); });
}

void LocalAuthService::SignInAnonymously(Callback done) {
    AuthResult result;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Current && m_Current->isAnonymous) {
            result.ok = true;
            result.user = *m_Current;
        } else {
            AuthUser user;
            user.uid = RandomId();
            if (Insert(user, "")) {
                SetCurrent(user);
                result.ok = true;
                result.user = user;
            } else {
                result.error = "INTERNAL_ERROR: account store";
            }
        }
    }
    Answer(std::move(done), std::move(result));
}

void LocalAuthService::SignInWithCredential(const AuthCredential& credential, Callback done) {
    AuthResult result;
    SandboxIdentity identity;
    if (credential.providerId != "facebook.com" && credential.providerId != "apple.com") {
        result.error = "INVALID_PROVIDER_ID";
    } else if (!ReadSandboxCredential(credential, identity)) {
        result.error = "INVALID_IDP_RESPONSE";
    } else {
        std::lock_guard lock(m_Mutex);
        std::optional<AuthUser> user;
        std::vector<engine::SqlDatabase::Row> rows;
        if (m_Db.Execute("SELECT uid FROM accounts WHERE provider = ? AND provider_uid = ?", {credential.providerId, identity.providerUserId},
                         &rows) &&
            !rows.empty())
            user = Load(engine::SqlDatabase::Text(rows[0][0]));
        if (!user) {
            AuthUser created;
            created.uid = RandomId();
            created.providerId = credential.providerId;
            created.displayName = identity.name;
            created.isAnonymous = false;
            if (Insert(created, identity.providerUserId)) user = created;
        }
        if (user) {
            SetCurrent(user);
            result.ok = true;
            result.user = *user;
        } else {
            result.error = "INTERNAL_ERROR: account store";
        }
    }
    if (!result.ok) engine::Log::Warning("Local sign-in with " + credential.providerId + " failed: " + result.error);
    Answer(std::move(done), std::move(result));
}

std::optional<AuthUser> LocalAuthService::CurrentUser() const {
    std::lock_guard lock(m_Mutex);
    return m_Current;
}

void LocalAuthService::SignOut() {
    std::lock_guard lock(m_Mutex);
    SetCurrent(std::nullopt);
}

std::string LocalAuthService::IdToken() {
    std::lock_guard lock(m_Mutex);
    return m_Current ? "local." + m_Current->uid : std::string();
}

}  // namespace services::backend
