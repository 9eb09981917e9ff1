#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "services/backend/DatabaseService.h"

namespace services::backend {

// A database instance whose whole tree lives in this process: the in-memory
// test double, and the local store when given a way to persist the tree.
// Writes apply at once (and are persisted before they return); reads and
// transaction outcomes are delivered on the worker pool. A transaction first
// runs its handler on the value this instance last saw at the path (null if
// it saw none, so possibly stale), then again on the stored value whenever
// the two differ, and commits only a result computed from the stored value.
class TreeDatabaseInstance : public DatabaseInstance {
public:
    // Stores the whole tree; false when it could not (it is tried again with
    // the next write, and the tree stays in memory meanwhile).
    using Persist = std::function<bool(const nlohmann::json& tree)>;

    TreeDatabaseInstance(std::string url, nlohmann::json tree, Persist persist = {});
    ~TreeDatabaseInstance() override;

    const std::string& Url() const override { return m_Url; }
    void Get(const std::string& path, ReadCallback done) override;
    void Set(const std::string& path, nlohmann::json value) override;
    void Update(const std::string& path, nlohmann::json children) override;
    void Remove(const std::string& path) override;
    void RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done = {}) override;
    bool Flush(std::chrono::milliseconds timeout) override;

    static constexpr int kMaxAttempts = 25;

private:
    void Write(const std::string& path, const std::function<void(nlohmann::json&)>& change);
    void WriteLocked(const std::string& path, const std::function<void(nlohmann::json&)>& change);
    void Deliver(std::function<void()> fn);
    void Transact(const std::string& path, const TransactionHandler& handler, const TransactionCallback& done);

    const std::string m_Url;
    const Persist m_Persist;
    std::mutex m_Mutex;
    nlohmann::json m_Tree;
    std::map<std::string, nlohmann::json> m_LastSeen;
    bool m_Unsaved = false;

    std::mutex m_PendingMutex;
    std::condition_variable m_PendingDone;
    int m_Pending = 0;
};

}  // namespace services::backend
