#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/tasks/TaskGroup.h"
#include "services/backend/DatabaseService.h"
#include "services/backend/TreeStore.h"

namespace services::backend {

// A database instance whose tree this process holds: the in-memory test
// double, and the local store when given a TreeStore. With a store, the copy
// is checked against the stored version before every read and reloaded when
// another process committed; every write and transaction commit runs inside
// one store transaction on the freshest tree. Writes are durable before they
// return; reads and transaction outcomes are delivered on the worker pool.
// A transaction first runs its handler on the value this instance last saw at
// the path (null if it saw none, so possibly stale), then again on the stored
// value whenever the two differ, and commits only a result computed from the
// stored value.
//
// Its tasks keep it alive (they hold a shared_ptr to it): make it with make_shared.
class TreeDatabaseInstance : public DatabaseInstance, public std::enable_shared_from_this<TreeDatabaseInstance> {
public:
    // Starts from the stored tree, or an empty one without a store.
    explicit TreeDatabaseInstance(std::string url, std::shared_ptr<TreeStore> store = nullptr);
    ~TreeDatabaseInstance() override;

    const std::string& Url() const override { return m_Url; }
    void Get(const std::string& path, ReadCallback done) override;
    void Set(const std::string& path, nlohmann::json value) override;
    void Update(const std::string& path, nlohmann::json children) override;
    void Remove(const std::string& path) override;
    void RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done = {}) override;
    // Also tries once more to store writes the store refused; false while any remain.
    bool Flush(std::chrono::milliseconds timeout) override;

    static constexpr int kMaxAttempts = 25;

private:
    using Change = std::function<void(nlohmann::json& tree)>;
    // A write not yet stored, and the paths it changes.
    struct Pending {
        std::vector<std::string> paths;
        Change change;
    };

    // `changed`: the paths the change writes (for the store), `path` the one to note as seen.
    void Write(const std::string& path, std::vector<std::string> changed, Change change);
    // An empty change only stores what the store refused before.
    void WriteLocked(const std::string& path, std::vector<std::string> changed, Change change);
    // Brings the copy up to the stored tree (plus writes not yet stored).
    void RefreshLocked();
    void Adopt(TreeStore::Snapshot stored);
    // The paths to store with a commit: the refused writes' and `more`.
    std::vector<std::string> UnsavedPaths(std::vector<std::string> more) const;
    void Apply(const Change& change);
    void NoteSeenLocked(const std::string& changedPath);
    void NoteSaved(bool saved, const std::string& error);
    void Deliver(std::function<void()> fn);
    void Transact(const std::string& path, const TransactionHandler& handler, const TransactionCallback& done);

    const std::string m_Url;
    const std::shared_ptr<TreeStore> m_Store;
    std::mutex m_Mutex;
    nlohmann::json m_Tree = nlohmann::json::object();
    std::int64_t m_Version = -1;  // of the stored tree under m_Tree; -1 when unknown
    std::map<std::string, nlohmann::json> m_LastSeen;
    // Writes the store refused, in order: kept on top of every reload and
    // stored with the next write that gets through.
    std::vector<Pending> m_Unsaved;
    bool m_UnsavedLogged = false;

    engine::TaskGroup m_Tasks;
};

}  // namespace services::backend
