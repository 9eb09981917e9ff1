#include "services/backend/RestConnection.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/backend/AuthService.h"
#include "services/backend/DatabasePathCheck.h"
#include "services/backend/JsonTree.h"

namespace services::backend {

RestConnection::RestConnection(RestDatabaseSettings settings, AuthService* auth)
    : m_Settings(std::move(settings)), m_Auth(auth), m_Queue(m_Settings.dataDir / OutgoingQueue::kFileName) {
    // Started in the body, once the queue and the other members that SendLoop uses exist.
    m_Sender = std::thread([this] { SendLoop(); });
}

// Ends a request under way and keeps new ones from being sent; the waits in SendLoop end on
// m_Stop, which the destructor sets.
void RestConnection::Cancel() {
    m_Cancel = true;
    m_Wake.notify_all();
}

void RestConnection::Detach() {
    m_Cancel = true;
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    if (m_Sender.joinable()) m_Sender.join();
    std::unique_lock lock(m_AuthMutex);
    m_Auth = nullptr;
}

RestConnection::~RestConnection() {
    Detach();
    const std::size_t left = m_Queue.Size();
    if (left > 0)
        engine::Log::Info("Database outbox: " + std::to_string(left) + " write(s) not acknowledged yet; sent at the next start");
}

std::string RestConnection::RequestUrl(const std::string& instanceUrl, const std::string& path, const std::string& query) {
    if (m_Cancel) return instanceUrl;  // nothing is sent any more; no token needed
    std::shared_lock lock(m_AuthMutex);
    return RequestUrl(instanceUrl, path, query, m_Auth && m_Auth->CurrentUser() ? m_Auth->IdToken() : std::string());
}

std::string RestConnection::RequestUrl(const std::string& instanceUrl, const std::string& path, const std::string& query,
                                       const std::string& token) {
    std::string url = instanceUrl;
    const auto keys = JsonTree::Split(path);
    if (keys.empty()) url += "/";
    for (const auto& key : keys) {
        url += '/';
        url += engine::HttpClient::Escape(key);
    }
    url += ".json";
    std::string q = query;
    if (!token.empty()) {
        if (!q.empty()) q += '&';
        q += "auth=";
        q += engine::HttpClient::Escape(token);
    }
    if (!q.empty()) {
        url += '?';
        url += q;
    }
    return url;
}

engine::HttpResponse RestConnection::Send(const std::string& method, const std::string& instanceUrl, const std::string& path,
                                          const std::string& query, const std::string& body,
                                          std::vector<std::pair<std::string, std::string>> headers) {
    std::string token;
    std::shared_lock authLock(m_AuthMutex);
    if (!m_Cancel && m_Auth && m_Auth->CurrentUser()) {
        token = m_Auth->IdToken();
        // Signed in but the refresh failed for a passing reason: sent without
        // its token the request would be refused, and a write then set aside.
        if (token.empty()) {
            engine::HttpResponse r;
            r.error = kNoToken;
            return r;
        }
    }
    authLock.unlock();
    engine::HttpRequest request;
    request.method = method;
    request.url = RequestUrl(instanceUrl, path, query, token);
    request.body = body;
    request.headers = std::move(headers);
    if (!body.empty()) request.headers.emplace_back("Content-Type", "application/json");
    request.cancel = &m_Cancel;
    request.connectTimeout = m_Settings.connectTimeout;
    request.timeout = m_Settings.timeout;
    return engine::HttpClient::Perform(request);
}

// A transport error comes first; otherwise the status, followed by the server's error text when
// the body is a JSON object that has one, and just "HTTP 413" when it is not.
std::string RestConnection::Describe(const engine::HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    std::string text = "HTTP " + std::to_string(r.status);
    const auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        text += ": " + PrintablePath(body["error"].get<std::string>());
    return text;
}

void RestConnection::Enqueue(const std::string& url, QueuedWrite::Kind kind, const std::string& path, const std::string& body) {
    // The write must be in the queue before the generation changes, or the sender could wake, find
    // nothing and sleep again.
    m_Queue.Add(url, kind, path, body);
    {
        std::lock_guard lock(m_Mutex);
        ++m_Generation;
    }
    m_Wake.notify_all();
}

void RestConnection::RetryNow() {
    {
        std::lock_guard lock(m_Mutex);
        m_RetryNow = true;
    }
    m_Wake.notify_all();
}

// True means the queue is empty, not that the server accepted everything, since refused writes
// leave it too.
bool RestConnection::WaitUntilSent(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_Mutex);
    while (m_Queue.Size() > 0) {
        // The queue changes outside m_Mutex, so a notification can be missed; waking at least
        // every 100 ms bounds the delay.
        if (m_Sent.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline)
            return m_Queue.Size() == 0;
    }
    return true;
}

void RestConnection::SendLoop() {
    auto delay = m_Settings.firstRetryDelay;
    int unauthorized = 0;
    bool failing = false;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(m_Mutex);
            seen = m_Generation;
        }
        std::optional<QueuedWrite> next = m_Queue.Oldest();
        if (!next) {
            // A write queued after the look above has changed the generation.
            std::unique_lock lock(m_Mutex);
            m_Sent.notify_all();
            m_Wake.wait(lock, [&] { return m_Stop || m_Generation != seen; });
            if (m_Stop) return;
            continue;
        }
        {
            std::lock_guard lock(m_Mutex);
            if (m_Stop || m_Cancel) return;
        }
        const char* method = next->kind == QueuedWrite::Kind::Set ? "PUT" : next->kind == QueuedWrite::Kind::Update ? "PATCH" : "DELETE";
        const auto r = Send(method, next->url, next->path, "print=silent",
                            next->kind == QueuedWrite::Kind::Remove ? std::string() : next->body);
        const std::string where = std::string(OutgoingQueue::KindName(next->kind)) + " of \"" + PrintablePath(next->path) + "\" (" +
                                  next->url + ")";
        bool permanent = false;
        if (r.Ok()) {
            if (failing) engine::Log::Info("Database reachable again; sending the queued writes");
            failing = false;
            m_Failing = false;
            unauthorized = 0;
            delay = m_Settings.firstRetryDelay;
            m_Queue.Acknowledge(next->id);
            m_Sent.notify_all();
            continue;
        }
        // A 401 may be a token that just expired (worth a retry with a fresh
        // one) or the rules refusing the write, which no retry changes and
        // which must not hold up the writes queued behind it.
        const bool refusedByRules = r.status == 401 && Describe(r).find("Permission denied") != std::string::npos;
        if (r.error.empty() && (r.status == 400 || r.status == 403 || r.status == 404 || r.status == 405 || r.status == 413 ||
                                refusedByRules || (r.status == 401 && ++unauthorized > m_Settings.unauthorizedRetries)))
            permanent = true;
        if (permanent) {
            engine::Log::Error("Database refused the " + where + ": " + Describe(r) +
                               "; the write is kept aside in the outbox's rejected list and not sent again");
            m_Queue.Reject(next->id, Describe(r));
            unauthorized = 0;
            m_Sent.notify_all();
            continue;
        }
        if (m_Cancel) return;  // shutting down: it stays in the outbox for the next run
        engine::Log::Warning("Database " + where + " not sent (" + Describe(r) + "); kept in the outbox, retrying in " +
                             std::to_string(delay.count() / 1000.0).substr(0, 4) + " s");
        failing = true;
        m_Failing = true;
        std::unique_lock lock(m_Mutex);
        m_Wake.wait_for(lock, delay, [this] { return m_Stop || m_RetryNow; });
        m_RetryNow = false;
        if (m_Stop) return;
        delay = std::min(delay * 2, m_Settings.maxRetryDelay);
    }
}

}  // namespace services::backend
