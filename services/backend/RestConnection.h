#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "services/backend/OutgoingQueue.h"
#include "services/backend/RestDatabaseSettings.h"

namespace services::backend {

class AuthService;

// What the rest database's instances share: the settings, the ID token
// source, the durable outbox and the one thread that sends it, in order.
class RestConnection {
public:
    RestConnection(RestDatabaseSettings settings, AuthService* auth);
    ~RestConnection();
    RestConnection(const RestConnection&) = delete;
    RestConnection& operator=(const RestConnection&) = delete;

    // `url` + "/" + the escaped path + ".json" + the query (auth added here).
    // Never log what this returns: it carries the ID token.
    std::string RequestUrl(const std::string& instanceUrl, const std::string& path, const std::string& query);
    // A signed-in player's request waits (as for a server out of reach)
    // while no ID token can be had; only a signed-out player's goes without.
    static constexpr const char* kNoToken = "no ID token yet (its refresh failed)";
    engine::HttpResponse Send(const std::string& method, const std::string& instanceUrl, const std::string& path,
                              const std::string& query, const std::string& body,
                              std::vector<std::pair<std::string, std::string>> headers = {});

    OutgoingQueue& Queue() { return m_Queue; }
    void Enqueue(const std::string& url, QueuedWrite::Kind kind, const std::string& path, const std::string& body);
    // Waits until the outbox is empty (every write acknowledged or rejected).
    bool WaitUntilSent(std::chrono::milliseconds timeout);
    // Cuts a retry wait short (tests, a connection that came back).
    void RetryNow();
    // Ends requests under way and refuses new ones (shutdown); queued writes stay queued.
    void Cancel();
    // The service is going: also stops the sender and forgets the auth
    // service, which may be destroyed next while an instance (held by a
    // caller or a task) still uses this connection.
    void Detach();
    // The last attempt to send a queued write failed (the server is out of reach).
    bool IsFailing() const { return m_Failing; }

    const RestDatabaseSettings& Settings() const { return m_Settings; }

    // "HTTP 503: <error text>" or the transport problem, for log lines.
    static std::string Describe(const engine::HttpResponse& r);

private:
    void SendLoop();
    std::string RequestUrl(const std::string& instanceUrl, const std::string& path, const std::string& query,
                           const std::string& token);

    const RestDatabaseSettings m_Settings;
    std::shared_mutex m_AuthMutex;  // held while m_Auth is in use
    AuthService* m_Auth;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Failing{false};
    OutgoingQueue m_Queue;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Sent;
    bool m_Stop = false;
    bool m_RetryNow = false;
    std::uint64_t m_Generation = 0;  // raised by every queued write
    std::thread m_Sender;
};

}  // namespace services::backend
