#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/tasks/TaskGroup.h"
#include "services/backend/DatabaseService.h"
#include "services/backend/RestConnection.h"

namespace services::backend {

// One instance of the hosted realtime database over its REST protocol.
// Writes go into the durable outbox first and are sent in order by the
// connection's sender; a read overlays the writes still queued for this
// instance, so it sees them (and answers from them alone when the server
// cannot be reached and they decide the value). Transactions are conditional
// writes: GET with an ETag, PUT or DELETE with if-match, and on 412 the
// handler runs again on the value the server sent, at most 25 times.
class RestDatabaseInstance : public DatabaseInstance, public std::enable_shared_from_this<RestDatabaseInstance> {
public:
    RestDatabaseInstance(std::string url, std::shared_ptr<RestConnection> connection);
    ~RestDatabaseInstance() override;

    const std::string& Url() const override { return m_Url; }
    void Get(const std::string& path, ReadCallback done) override;
    void Set(const std::string& path, nlohmann::json value) override;
    void Update(const std::string& path, nlohmann::json children) override;
    void Remove(const std::string& path) override;
    void RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done = {}) override;
    // Writes are durable once queued; this waits for reads and transactions under way.
    bool Flush(std::chrono::milliseconds timeout) override;

    static constexpr int kMaxAttempts = 25;

private:
    struct Seen {
        nlohmann::json value;
        std::string etag;
    };

    void Submit(std::function<void()> fn);
    DatabaseRead Read(const std::string& path);
    TransactionOutcome Transact(const std::string& path, const TransactionHandler& handler);
    bool FetchWithEtag(const std::string& path, Seen& out, std::string& error);

    const std::string m_Url;
    const std::shared_ptr<RestConnection> m_Connection;

    std::atomic<bool> m_NoEtagLogged{false};
    std::mutex m_SeenMutex;
    std::map<std::string, Seen> m_Seen;

    // On the network pool: its waits and retries must not hold the shared one.
    engine::TaskGroup m_Tasks{engine::WorkerPool::Network()};
};

}  // namespace services::backend
