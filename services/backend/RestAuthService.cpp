#include "services/backend/RestAuthService.h"

#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/RunLogged.h"

namespace services::backend {
namespace {

// Only the values are escaped, so the keys must be plain form names.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [k, v] : fields) out += (out.empty() ? "" : "&") + k + "=" + engine::HttpClient::Escape(v);
    return out;
}

// A missing key, another type or a body that is not an object all give "", which callers treat as
// absent.
std::string Text(const nlohmann::json& o, const char* key) {
    return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

// Accepts a number or a string, so 3600 and "3600" both give 3600. Text that stoll cannot read or
// that overflows gives 0, which the callers raise to their minimum of 60.
long long Seconds(const nlohmann::json& o, const char* key) {
    if (!o.is_object() || !o.contains(key)) return 0;
    const auto& v = o[key];
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) {
        try {
            return std::stoll(v.get<std::string>());
        } catch (...) {
        }
    }
    return 0;
}

// Codes after which the stored refresh token is given up: SignInAnonymously then creates a new
// account and IdToken signs out. With other errors, such as a network failure, the session is kept
// for a later try.
bool LostAccount(const std::string& code) {
    return code == "INVALID_REFRESH_TOKEN" || code == "TOKEN_EXPIRED" || code == "USER_NOT_FOUND" || code == "USER_DISABLED" ||
           code == "INVALID_GRANT_TYPE";
}

}  // namespace

RestAuthService::RestAuthService(RestAuthSettings settings) : m_Settings(std::move(settings)) {
    std::string base = "https://";
    if (!m_Settings.emulator.empty()) {
        engine::UrlParts parts;
        std::string emulator = m_Settings.emulator;
        while (!emulator.empty() && emulator.back() == '/') emulator.pop_back();
        if (!engine::HttpClient::ParseUrl(emulator, parts) || parts.scheme != "http" || !engine::HttpClient::IsLoopbackHost(parts.host) ||
            !parts.path.empty() || !parts.query.empty())
            m_ConfigError = "auth.rest.emulator must be http://host:port on a loopback address";
        base = emulator + "/";
    }
    m_Accounts = base + "identitytoolkit.googleapis.com/v1/accounts:";
    m_Token = base + "securetoken.googleapis.com/v1/token";
    if (m_ConfigError.empty() && m_Settings.apiKey.empty()) m_ConfigError = "auth.rest.apiKey is not set";
    if (!m_ConfigError.empty()) engine::Log::Error("Auth service not usable: " + m_ConfigError);

    std::string error;
    if (!m_Db.Open(m_Settings.dataDir / kFileName, error) ||
        !m_Db.Execute("CREATE TABLE IF NOT EXISTS session (key TEXT PRIMARY KEY, value TEXT NOT NULL)", {}, nullptr, &error)) {
        engine::Log::Error("Auth session store unavailable; the player will need to sign in again next time: " + error);
        m_Db.Close();
        return;
    }
    std::vector<engine::SqlDatabase::Row> rows;
    m_Db.Execute("SELECT key, value FROM session", {}, &rows);
    Session s;
    for (const auto& r : rows) {
        const std::string k = engine::SqlDatabase::Text(r[0]);
        const std::string v = engine::SqlDatabase::Text(r[1]);
        if (k == "uid") s.user.uid = v;
        else if (k == "refresh") s.refreshToken = v;
        else if (k == "name") s.user.displayName = v;
        else if (k == "photo") s.user.photoUrl = v;
        else if (k == "provider") s.user.providerId = v;
    }
    s.user.isAnonymous = s.user.providerId.empty();
    if (!s.user.uid.empty() && !s.refreshToken.empty()) m_Session = s;
}

RestAuthService::~RestAuthService() {
    // Its tasks use this object: cancelled, they end within a request's time.
    m_Cancel = true;
    m_Tasks.Cancel();
    if (m_Tasks.Wait(m_Settings.timeout + std::chrono::seconds(5))) return;
    engine::Log::Warning("Sign-in requests are slow to end; waiting for them");
    while (!m_Tasks.Wait(std::chrono::seconds(60))) {
    }
}

bool RestAuthService::Configured(std::string& why) const {
    why = m_ConfigError;
    return why.empty();
}

// An empty error in the answer means an accepted status and a body that is a JSON object; callers
// test only that before reading fields.
RestAuthService::Answer RestAuthService::Post(const std::string& url, const std::string& contentType, const std::string& body) const {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = url + "?key=" + engine::HttpClient::Escape(m_Settings.apiKey);
    request.body = body;
    request.headers = {{"Content-Type", contentType}};
    request.timeout = m_Settings.timeout;
    request.maxResponseBytes = 1024 * 1024;
    request.cancel = &m_Cancel;
    const auto r = engine::HttpClient::Perform(request);
    Answer a;
    a.status = r.status;
    if (!r.error.empty()) {
        a.error = "network: " + r.error;
        return a;
    }
    // Parsing without exceptions turns a body that is not JSON into a discarded value, for which
    // is_object is false.
    a.body = nlohmann::json::parse(r.body, nullptr, false);
    if (r.Ok()) {
        if (!a.body.is_object()) a.error = "MALFORMED_ANSWER";
        return a;
    }
    std::string message;
    if (a.body.is_object() && a.body.contains("error") && a.body["error"].is_object()) message = Text(a.body["error"], "message");
    if (message.empty() && a.body.is_object()) message = Text(a.body, "error");  // the token endpoint's older form
    // The code is the message's leading CAPITALS_WORD ("INVALID_IDP_RESPONSE : detail").
    std::size_t n = 0;
    while (n < message.size() && n < 64 && (std::isupper(static_cast<unsigned char>(message[n])) || message[n] == '_')) ++n;
    // A code needs at least 3 characters and then the end, a space or a colon. "Bad request" stops
    // after the "B" (n = 1), so with status 400 the error becomes "HTTP 400".
    if (n >= 3 && (n == message.size() || message[n] == ' ' || message[n] == ':'))
        a.error = message.substr(0, n);
    else
        a.error = "HTTP " + std::to_string(r.status);
    return a;
}

// Called with m_Mutex held. Delete and inserts share one transaction, so a process that stops
// midway does not leave a mix of two sessions. Without an open store the session lasts only for
// this run.
void RestAuthService::Save(const Session& s) {
    if (!m_Db.IsOpen()) return;
    m_Db.Execute("BEGIN");
    m_Db.Execute("DELETE FROM session");
    const std::vector<std::pair<const char*, std::string>> values = {
        {"uid", s.user.uid}, {"refresh", s.refreshToken}, {"name", s.user.displayName}, {"photo", s.user.photoUrl}, {"provider", s.user.providerId}};
    for (const auto& [k, v] : values) m_Db.Execute("INSERT INTO session (key, value) VALUES (?, ?)", {std::string(k), v});
    m_Db.Execute("COMMIT");
}

// Memory and store change under one lock, so no reader of the session comes between them. Callers
// hold m_RefreshMutex.
void RestAuthService::Adopt(const Session& s) {
    std::lock_guard lock(m_Mutex);
    m_Session = s;
    Save(s);
}

void RestAuthService::Forget() {
    std::lock_guard lock(m_Mutex);
    m_Session.reset();
    if (m_Db.IsOpen()) m_Db.Execute("DELETE FROM session");
}

// Works on the caller's copy and changes it only once the answer has passed every check. The
// caller must Adopt the copy afterwards, or a newly issued refresh token would be lost.
std::string RestAuthService::Refresh(Session& s) {
    const auto a = Post(m_Token, "application/x-www-form-urlencoded", Form({{"grant_type", "refresh_token"}, {"refresh_token", s.refreshToken}}));
    if (!a.error.empty()) return a.error;
    const std::string id = Text(a.body, "id_token");
    const std::string refresh = Text(a.body, "refresh_token");
    const std::string uid = Text(a.body, "user_id");
    if (id.empty() || refresh.empty()) return "MALFORMED_ANSWER";
    // An answer for another user is refused, so a stored account cannot turn into a different one;
    // an answer that names no user is accepted.
    if (!uid.empty() && uid != s.user.uid) return "USER_MISMATCH";
    s.idToken = id;
    s.refreshToken = refresh;
    // The steady clock keeps the expiry independent of changes to the system time. A missing or
    // unreadable lifetime counts as 60 seconds.
    s.expiry = std::chrono::steady_clock::now() + std::chrono::seconds(std::max<long long>(Seconds(a.body, "expires_in"), 60));
    return {};
}

AuthResult RestAuthService::SignUp() {
    AuthResult result;
    const auto a = Post(m_Accounts + "signUp", "application/json", R"({"returnSecureToken":true})");
    if (!a.error.empty()) {
        result.error = a.error;
        return result;
    }
    Session s;
    s.user.uid = Text(a.body, "localId");
    return AdoptSignIn(std::move(s), a.body);
}

AuthResult RestAuthService::SignInWithIdp(const AuthCredential& c) {
    AuthResult result;
    // These fields become a form-encoded string inside the JSON body, which is why they are
    // escaped by Form and not left to the JSON writer. Empty tokens are left out.
    std::vector<std::pair<std::string, std::string>> fields;
    if (!c.idToken.empty()) fields.emplace_back("id_token", c.idToken);
    if (!c.accessToken.empty()) fields.emplace_back("access_token", c.accessToken);
    fields.emplace_back("providerId", c.providerId);
    if (!c.rawNonce.empty()) fields.emplace_back("nonce", c.rawNonce);
    const nlohmann::json body = {{"requestUri", "http://localhost"},
                                 {"postBody", Form(fields)},
                                 {"returnSecureToken", true},
                                 {"returnIdpCredential", true}};
    const auto a = Post(m_Accounts + "signInWithIdp", "application/json", body.dump());
    if (!a.error.empty()) {
        result.error = a.error;
        return result;
    }
    Session s;
    s.user.uid = Text(a.body, "localId");
    s.user.displayName = Text(a.body, "displayName");
    s.user.photoUrl = Text(a.body, "photoUrl");
    // Falls back to the provider that was asked for: after a restart an empty provider would mark
    // the session as anonymous.
    s.user.providerId = Text(a.body, "providerId").empty() ? c.providerId : Text(a.body, "providerId");
    s.user.isAnonymous = false;
    return AdoptSignIn(std::move(s), a.body);
}

AuthResult RestAuthService::AdoptSignIn(Session s, const nlohmann::json& body) {
    AuthResult result;
    s.idToken = Text(body, "idToken");
    s.refreshToken = Text(body, "refreshToken");
    s.expiry = std::chrono::steady_clock::now() + std::chrono::seconds(std::max<long long>(Seconds(body, "expiresIn"), 60));
    // Checked before Adopt, so an incomplete answer leaves the earlier session in place.
    if (s.user.uid.empty() || s.idToken.empty() || s.refreshToken.empty()) {
        result.error = "MALFORMED_ANSWER";
        return result;
    }
    Adopt(s);
    result.ok = true;
    result.user = s.user;
    return result;
}

void RestAuthService::Run(std::function<AuthResult()> work, Callback done) {
    m_Tasks.Run(
        [work = std::move(work), done = std::move(done)] {
            AuthResult result;
            engine::RunLogged([&] { result = work(); }, "Sign-in");
            if (!result.ok && result.error.empty()) result.error = "INTERNAL_ERROR";
            if (done) engine::MainThreadQueue::Post([done, result] { done(result); });
        },
        "Sign-in");
}

void RestAuthService::SignInAnonymously(Callback done) {
    Run(
        [this] {
            AuthResult result;
            if (!Configured(result.error)) return result;
            // Held across the requests, so that no other sign-in or refresh uses the same refresh
            // token meanwhile.
            std::unique_lock refreshLock(m_RefreshMutex);
            std::optional<Session> s;
            {
                std::lock_guard lock(m_Mutex);
                // Only an anonymous session is renewed. With a provider's session, or none, a new
                // anonymous account is created and takes its place.
                if (m_Session && m_Session->user.isAnonymous) s = m_Session;
            }
            if (s) {
                // The returning player: the stored refresh token proves it is the same user.
                const std::string error = Refresh(*s);
                if (error.empty()) {
                    Adopt(*s);
                    result.ok = true;
                    result.user = s->user;
                    return result;
                }
                // A passing failure must not lead to SignUp, which would give the player a
                // different uid.
                if (!LostAccount(error)) {
                    engine::Log::Warning("Anonymous sign-in could not renew the stored session: " + error);
                    result.error = error;
                    return result;
                }
                engine::Log::Warning("The stored anonymous account is no longer valid (" + error + "); creating a new one");
            }
            result = SignUp();
            if (!result.ok) engine::Log::Warning("Anonymous sign-up failed: " + result.error);
            return result;
        },
        std::move(done));
}

void RestAuthService::SignInWithCredential(const AuthCredential& credential, Callback done) {
    Run(
        [this, credential] {
            AuthResult result;
            if (!Configured(result.error)) return result;
            // Keeps a token refresh from adopting the old account after this sign-in; a failed
            // sign-in leaves the current session unchanged.
            std::unique_lock refreshLock(m_RefreshMutex);
            result = SignInWithIdp(credential);
            if (!result.ok) engine::Log::Warning("Sign-in with " + credential.providerId + " failed: " + result.error);
            return result;
        },
        std::move(done));
}

std::optional<AuthUser> RestAuthService::CurrentUser() const {
    std::lock_guard lock(m_Mutex);
    if (!m_Session) return std::nullopt;
    return m_Session->user;
}

void RestAuthService::SignOut() {
    // Waits for a refresh under way, whose Adopt would otherwise bring the session back after
    // Forget.
    std::lock_guard refreshLock(m_RefreshMutex);
    Forget();
}

std::string RestAuthService::IdToken() {
    std::string why;
    if (!Configured(why)) return {};
    std::lock_guard refreshLock(m_RefreshMutex);
    Session s;
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Session) return {};
        // With a margin of 300 s, a token issued for 3600 s is handed out as it is for the first
        // 3300 s and refreshed after that.
        if (!m_Session->idToken.empty() && std::chrono::steady_clock::now() + m_Settings.refreshMargin < m_Session->expiry)
            return m_Session->idToken;
        // Copied so that m_Mutex is free during the request.
        s = *m_Session;
    }
    const std::string error = Refresh(s);
    if (!error.empty()) {
        engine::Log::Warning("ID token refresh failed: " + error);
        // Other errors return an empty token but keep the player signed in.
        if (LostAccount(error)) {
            engine::Log::Warning("The signed-in account is no longer valid; signing out");
            Forget();
        }
        return {};
    }
    Adopt(s);
    return s.idToken;
}

}  // namespace services::backend
