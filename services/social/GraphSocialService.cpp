/*
 * Logs the player in with a device code and runs graph GET requests. Each request is prepared on
 * the calling thread, performed on the network worker pool and answered through the main-thread
 * queue. A successful code request leaves a Poll in m_Poll, and Update then asks for its status at
 * intervals until a token, an error or the deadline ends it. Init must accept the settings before
 * a log-in can start, and GraphGet needs the token that a log-in stored. m_Poll is used without a
 * lock and so belongs to the main thread, while m_Token is guarded by m_Mutex.
 */
#include "services/social/GraphSocialService.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/WorkerPool.h"

namespace services::social {
namespace {

using Clock = std::chrono::steady_clock;

// The "still waiting for the player" answer of the device log-in status.
constexpr int kPendingSubcode = 1349174;
// The answer to asking too often: Update lengthens the interval and keeps waiting instead of
// ending the log-in.
constexpr int kTooFastSubcode = 1349172;

// Blocks until the request ends, so it is called from worker jobs. It uses only its arguments,
// never the service, which may be gone by then.
engine::HttpResponse Post(const GraphSocialService::Settings& s, const std::string& path, const std::string& body) {
    engine::HttpRequest req;
    req.method = "POST";
    req.url = s.baseUrl + path;
    req.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    req.body = body;
    req.timeout = s.timeout;
    req.maxResponseBytes = 64 * 1024;
    return engine::HttpClient::Perform(req);
}

// Parses with exceptions turned off: malformed text, an array or a bare value all become an empty
// object, so callers can call contains() without a check first.
nlohmann::json ParseObject(const std::string& body) {
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

}  // namespace

// One device log-in. Its address also serves as its identity: an answer whose captured Poll is no
// longer m_Poll belongs to a log-in that has ended and is dropped.
struct GraphSocialService::Poll {
    std::string code;
    std::chrono::seconds interval{5};
    Clock::time_point nextAt;
    Clock::time_point deadline;
    LoginCallback done;
    // Set while a status request is out, so that calling Update every frame does not send a second
    // one.
    bool inFlight = false;
};

GraphSocialService::GraphSocialService(Settings settings) : m_Settings(std::move(settings)) {
    while (!m_Settings.baseUrl.empty() && m_Settings.baseUrl.back() == '/') m_Settings.baseUrl.pop_back();
}

// The flag is shared with the queued answers and outlives the service; they read it before they
// touch a member or call a callback.
GraphSocialService::~GraphSocialService() { m_Alive->store(false); }

void GraphSocialService::SetDeviceCodeHandlers(DeviceCodeFn shown, DeviceDoneFn done) {
    m_Shown = std::move(shown);
    m_Done = std::move(done);
}

// The callback runs even when the settings are refused, so a caller has to ask IsInitialized() for
// the outcome. The hide callback is not used.
void GraphSocialService::Init(InitCallback onInitialized, HideCallback) {
    std::string why;
    m_Initialized = !m_Settings.appId.empty() && !m_Settings.clientToken.empty() &&
                    engine::HttpClient::IsAllowedUrl(m_Settings.baseUrl + "/me", &why);
    // The && chain stops before the URL check when an id or token is empty; `why` is then still
    // empty, which selects the first message.
    if (!m_Initialized)
        engine::Log::Error(why.empty() ? "Graph social service: social.graph.appId and social.graph.clientToken must be set"
                                       : "Graph social service: refused base URL (" + why + ")");
    if (onInitialized) onInitialized();
}

bool GraphSocialService::IsLoggedIn() const {
    std::lock_guard lock(m_Mutex);
    return !m_Token.empty();
}

std::string GraphSocialService::AccessToken() const {
    std::lock_guard lock(m_Mutex);
    return m_Token;
}

void GraphSocialService::LogOut() {
    std::lock_guard lock(m_Mutex);
    m_Token.clear();
}

// An "error" member counts even under status 200, and its message wins over the status. Without
// one, 503 gives "HTTP 503" and 200 gives "". The subcode is 0 unless the error object holds an
// integer one.
std::string GraphSocialService::ErrorOf(int status, const std::string& body, int* subcode) {
    nlohmann::json j = ParseObject(body);
    if (subcode) *subcode = 0;
    if (j.contains("error")) {
        const nlohmann::json& e = j["error"];
        if (subcode && e.is_object() && e.contains("error_subcode") && e["error_subcode"].is_number_integer())
            *subcode = e["error_subcode"].get<int>();
        std::string msg = e.is_object() && e.contains("message") && e["message"].is_string()
                              ? e["message"].get<std::string>()
                              : "graph error";
        return msg.substr(0, 300);
    }
    if (status < 200 || status >= 300) return "HTTP " + std::to_string(status);
    return "";
}

std::string GraphSocialService::AppTokenParameter() const {
    return "access_token=" + engine::HttpClient::Escape(m_Settings.appId + "|" + m_Settings.clientToken);
}

void GraphSocialService::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
    if (!m_Initialized) {
        if (done) done(LoginResult{"the graph service is not set up", false});
        return;
    }
    if (m_Poll) {
        if (done) done(LoginResult{"a log-in is already waiting", false});
        return;
    }
    std::string scope;
    // Joins with commas and no trailing one: {"a", "b"} becomes "a,b".
    for (const std::string& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    const std::string body = AppTokenParameter() + "&scope=" + engine::HttpClient::Escape(scope);
    // The job gets copies of the flag and the settings, because the service may be destroyed while
    // the request runs.
    auto alive = m_Alive;
    Settings s = m_Settings;
    bool queued = engine::WorkerPool::Network().Submit([this, alive, s, body, done] {
        engine::HttpResponse r = Post(s, "/device/login", body);
        engine::MainThreadQueue::Post([this, alive, r, done] {
            if (!alive->load()) return;
            std::string err = r.error.empty() ? ErrorOf(r.status, r.body) : "network: " + r.error;
            nlohmann::json j = ParseObject(r.body);
            // The types are checked first because get<std::string>() throws on a value that is not
            // a string.
            if (err.empty() && !(j.contains("code") && j["code"].is_string() && j.contains("user_code") &&
                                 j["user_code"].is_string() && j.contains("verification_uri") &&
                                 j["verification_uri"].is_string()))
                err = "malformed device log-in answer";
            if (!err.empty()) {
                engine::Log::Warning("Device log-in could not start: " + err);
                if (done) done(LoginResult{err, false});
                return;
            }
            auto poll = std::make_shared<Poll>();
            poll->code = j["code"].get<std::string>();
            const int interval = j.value("interval", 5);
            const int expires = j.value("expires_in", 420);
            // Keeps the server's number within 1 to 60 seconds: 0 becomes 1 and 90 becomes 60. The
            // lifetime below is held to 10 to 3600 seconds in the same way.
            poll->interval = std::chrono::seconds(interval < 1 ? 1 : interval > 60 ? 60 : interval);
            poll->nextAt = Clock::now() + poll->interval;
            poll->deadline = Clock::now() + std::chrono::seconds(expires < 10 ? 10 : expires > 3600 ? 3600 : expires);
            poll->done = done;
            m_Poll = poll;
            engine::Log::Info("Device log-in: waiting for the player to enter the code");
            if (m_Shown) m_Shown(j["user_code"].get<std::string>(), j["verification_uri"].get<std::string>());
        });
    });
    // A refused job never runs, so the caller is answered here instead.
    if (!queued && done) done(LoginResult{"the worker pool is shutting down", false});
}

void GraphSocialService::CancelDeviceLogin() {
    if (!m_Poll) return;
    // The callback is taken out and m_Poll cleared before anything is called, so a callback that
    // starts a new log-in is not told that one is already waiting.
    LoginCallback done = std::move(m_Poll->done);
    m_Poll.reset();
    if (m_Done) m_Done();
    if (done) done(LoginResult{"", true});
}

void GraphSocialService::Update() {
    if (!m_Poll || m_Poll->inFlight) return;
    const auto now = Clock::now();
    if (now >= m_Poll->deadline) {
        LoginCallback done = std::move(m_Poll->done);
        m_Poll.reset();
        if (m_Done) m_Done();
        if (done) done(LoginResult{"the log-in code expired; try again", false});
        return;
    }
    if (now < m_Poll->nextAt) return;
    m_Poll->inFlight = true;
    std::shared_ptr<Poll> poll = m_Poll;
    const std::string body = AppTokenParameter() + "&code=" + engine::HttpClient::Escape(poll->code);
    auto alive = m_Alive;
    Settings s = m_Settings;
    engine::WorkerPool::Network().Submit([this, alive, s, body, poll] {
        engine::HttpResponse r = Post(s, "/device/login_status", body);
        engine::MainThreadQueue::Post([this, alive, r, poll] {
            // The flag must be read first: m_Poll is a member and cannot be touched once the
            // service is gone.
            if (!alive->load() || m_Poll != poll) return;
            poll->inFlight = false;
            int subcode = 0;
            std::string err = r.error.empty() ? ErrorOf(r.status, r.body, &subcode) : "";
            // A network failure does not end the log-in; it is asked again until the deadline. A
            // too-fast answer also adds a second, so an interval of 5 becomes 6 for the rest of
            // this log-in.
            if (!r.error.empty() || subcode == kPendingSubcode || subcode == kTooFastSubcode) {
                // Still waiting (or the network hiccuped): ask again later.
                if (subcode == kTooFastSubcode) poll->interval += std::chrono::seconds(1);
                poll->nextAt = Clock::now() + poll->interval;
                return;
            }
            nlohmann::json j = ParseObject(r.body);
            LoginCallback done = std::move(poll->done);
            m_Poll.reset();
            if (m_Done) m_Done();
            if (err.empty() && j.contains("access_token") && j["access_token"].is_string() &&
                !j["access_token"].get<std::string>().empty()) {
                {
                    // The lock is released before `done` runs, since `done` may call AccessToken()
                    // or IsLoggedIn(), which take the same non-recursive mutex.
                    std::lock_guard lock(m_Mutex);
                    m_Token = j["access_token"].get<std::string>();
                }
                if (done) done(LoginResult{});
                return;
            }
            if (err.empty()) err = "malformed log-in status answer";
            if (done) done(LoginResult{err, false});
        });
    });
}

void GraphSocialService::GraphGet(const std::string& query, GraphCallback done) {
    const std::string token = AccessToken();
    if (token.empty()) {
        if (done) done(GraphResult{nlohmann::json::object(), "not logged in", false});
        return;
    }
    engine::HttpRequest req;
    // The token joins whatever query is there: "/me" gets "?access_token=" and
    // "/me?fields=first_name" gets "&access_token=".
    req.url = m_Settings.baseUrl + query + (query.find('?') == std::string::npos ? "?" : "&") +
              "access_token=" + engine::HttpClient::Escape(token);
    req.timeout = m_Settings.timeout;
    req.maxResponseBytes = 256 * 1024;
    auto alive = m_Alive;
    // Captures no `this`: the request is complete already and ErrorOf is static, so only the flag
    // ties the answer to the service.
    bool queued = engine::WorkerPool::Network().Submit([req, alive, done] {
        engine::HttpResponse r = engine::HttpClient::Perform(req);
        engine::MainThreadQueue::Post([r, alive, done] {
            if (!alive->load()) return;
            GraphResult out;
            out.error = r.error.empty() ? ErrorOf(r.status, r.body) : "network: " + r.error;
            out.data = ParseObject(r.body);
            // ParseObject turns an unreadable body into an empty object, so a successful status
            // with no data is reported as an error.
            if (out.error.empty() && out.data.empty()) out.error = "malformed graph answer";
            if (done) done(out);
        });
    });
    if (!queued && done) done(GraphResult{nlohmann::json::object(), "the worker pool is shutting down", false});
}

}  // namespace services::social
