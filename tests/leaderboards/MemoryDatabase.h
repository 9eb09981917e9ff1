#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/tasks/WorkerPool.h"
#include "services/backend/DatabaseService.h"

namespace leaderboards_test {

// The server side shared by every MemoryDatabase client: one JSON value and a
// version per path. Safe from any thread.
class MemoryServer {
public:
    struct Versioned {
        nlohmann::json value;
        std::uint64_t version = 0;
    };
    Versioned Read(const std::string& url, const std::string& path);
    // Stores `value` when the path is still at `expected`; false otherwise.
    bool CompareAndSet(const std::string& url, const std::string& path, std::uint64_t expected, nlohmann::json value);
    void Set(const std::string& url, const std::string& path, nlohmann::json value);

private:
    std::mutex m_Mutex;
    std::map<std::string, Versioned> m_Values;  // url + "|" + path
};

// One client of the server, behaving as the hosted database's client does:
// a transaction first runs its handler on the client's own copy (null before
// the client ever saw the path, stale when another client wrote since), and
// again on the fresh value every time the server had moved on, until one
// result is stored or the handler aborts. Reads and transactions finish on
// the client's worker thread.
class MemoryDatabase : public services::backend::DatabaseService {
public:
    explicit MemoryDatabase(std::shared_ptr<MemoryServer> server, bool failReads = false);
    ~MemoryDatabase() override;
    std::shared_ptr<services::backend::DatabaseInstance> Instance(const std::string& url) override;

    // Handler runs and transactions so far (all instances of this client).
    int HandlerRuns() const { return m_Runs.load(); }
    int Transactions() const { return m_Transactions.load(); }
    int Reads() const { return m_Reads.load(); }
    void WaitIdle() { m_Pool.WaitIdle(); }

private:
    class Board;
    std::shared_ptr<MemoryServer> m_Server;
    bool m_FailReads;
    engine::WorkerPool m_Pool{1};
    std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<Board>> m_Instances;
    std::atomic<int> m_Runs{0}, m_Transactions{0}, m_Reads{0};
};

}  // namespace leaderboards_test
