#include "services/backend/TreeDatabaseInstance.h"

#include "engine/core/Log.h"
#include "services/backend/DatabasePathCheck.h"
#include "services/backend/JsonTree.h"

namespace services::backend {
namespace {

// True when one path is the other or lies under it.
bool Related(const std::string& a, const std::string& b) {
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    if (shorter.empty()) return true;
    return longer.compare(0, shorter.size(), shorter) == 0 && (longer.size() == shorter.size() || longer[shorter.size()] == '/');
}

}  // namespace

TreeDatabaseInstance::TreeDatabaseInstance(std::string url, std::shared_ptr<TreeStore> store)
    : m_Url(std::move(url)), m_Store(std::move(store)) {
    std::lock_guard lock(m_Mutex);
    RefreshLocked();
}

// Its tasks hold it, so none is left when this runs: only what the store refused remains.
TreeDatabaseInstance::~TreeDatabaseInstance() {
    std::lock_guard lock(m_Mutex);
    if (!m_Unsaved.empty()) WriteLocked("", {}, {});
}

void TreeDatabaseInstance::Deliver(std::function<void()> fn) {
    m_Tasks.Run([self = shared_from_this(), fn = std::move(fn)] { fn(); }, "Database callback");
}

void TreeDatabaseInstance::Apply(const Change& change) {
    change(m_Tree);
    if (m_Tree.is_null()) m_Tree = nlohmann::json::object();
}

// Writes not yet stored go on top again; they only set, merge and remove,
// so applying them twice is the same as once.
void TreeDatabaseInstance::Adopt(TreeStore::Snapshot stored) {
    if (stored.tree) {
        m_Tree = JsonTree::Normalized(std::move(*stored.tree));
        if (m_Tree.is_null()) m_Tree = nlohmann::json::object();
    } else if (!stored.changes.empty()) {
        for (auto& [path, value] : stored.changes) JsonTree::Set(m_Tree, path, std::move(value));
        if (m_Tree.is_null()) m_Tree = nlohmann::json::object();
    } else if (stored.version == m_Version) {
        return;
    }
    for (const Pending& pending : m_Unsaved) Apply(pending.change);
    m_Version = stored.version;
}

std::vector<std::string> TreeDatabaseInstance::UnsavedPaths(std::vector<std::string> more) const {
    for (const Pending& pending : m_Unsaved) more.insert(more.end(), pending.paths.begin(), pending.paths.end());
    return more;
}

void TreeDatabaseInstance::RefreshLocked() {
    if (!m_Store) return;
    TreeStore::Snapshot stored;
    std::string error;
    if (!m_Store->Read(m_Version, stored, error)) {
        engine::Log::Error("Database store unreadable; answering from this process's copy (" + m_Url + "): " + error);
        return;
    }
    Adopt(std::move(stored));
}

void TreeDatabaseInstance::NoteSeenLocked(const std::string& changedPath) {
    for (auto& [seenPath, value] : m_LastSeen)
        if (Related(seenPath, changedPath)) value = JsonTree::Get(m_Tree, seenPath);
}

void TreeDatabaseInstance::NoteSaved(bool saved, const std::string& error) {
    if (saved) {
        if (m_UnsavedLogged) engine::Log::Info("Database store writable again; every change is saved (" + m_Url + ")");
        m_UnsavedLogged = false;
    } else if (!m_UnsavedLogged) {
        m_UnsavedLogged = true;
        engine::Log::Error("Database store could not save a change; keeping it in memory and retrying with the next write (" + m_Url +
                           "): " + error);
    }
}

void TreeDatabaseInstance::Get(const std::string& path, ReadCallback done) {
    DatabaseRead read;
    if (!CheckDatabasePath(path, "read", m_Url)) {
        read.error = "invalid path";
    } else {
        std::lock_guard lock(m_Mutex);
        RefreshLocked();
        read.ok = true;
        read.value = JsonTree::Get(m_Tree, path);
        m_LastSeen[path] = read.value;
    }
    if (done) Deliver([done = std::move(done), read = std::move(read)] { done(read); });
}

void TreeDatabaseInstance::Write(const std::string& path, std::vector<std::string> changed, Change change) {
    std::lock_guard lock(m_Mutex);
    WriteLocked(path, std::move(changed), std::move(change));
}

void TreeDatabaseInstance::WriteLocked(const std::string& path, std::vector<std::string> changed, Change change) {
    if (!m_Store) {
        Apply(change);
        NoteSeenLocked(path);
        return;
    }
    // The change goes onto the freshest stored tree inside the store's write
    // lock, so a concurrent writer elsewhere is neither overwritten nor lost.
    std::string error;
    bool applied = false;
    bool saved = false;
    if (auto tx = m_Store->Begin(error)) {
        TreeStore::Snapshot stored;
        if (tx->Read(m_Version, stored, error)) {
            Adopt(std::move(stored));
            if (change) Apply(change);
            applied = true;
            std::int64_t version = 0;
            if (tx->Commit(m_Tree, UnsavedPaths(changed), version, error)) {
                m_Version = version;
                saved = true;
            }
        }
    }
    if (change && !applied) Apply(change);
    if (saved) m_Unsaved.clear();
    else if (change) m_Unsaved.push_back({std::move(changed), std::move(change)});
    if (change) NoteSeenLocked(path);
    NoteSaved(saved, error);
}

void TreeDatabaseInstance::Set(const std::string& path, nlohmann::json value) {
    if (!CheckDatabasePath(path, "write", m_Url)) return;
    Write(path, {path}, [path, value = std::move(value)](nlohmann::json& tree) { JsonTree::Set(tree, path, value); });
}

void TreeDatabaseInstance::Update(const std::string& path, nlohmann::json children) {
    if (!CheckDatabaseUpdate(path, children, m_Url)) return;
    std::vector<std::string> changed;
    if (children.is_object())
        for (const auto& [key, child] : children.items()) changed.push_back(JsonTree::Join(path, key));
    Write(path, std::move(changed), [path, children = std::move(children)](nlohmann::json& tree) { JsonTree::Update(tree, path, children); });
}

void TreeDatabaseInstance::Remove(const std::string& path) {
    if (!CheckDatabasePath(path, "remove", m_Url)) return;
    Write(path, {path}, [path](nlohmann::json& tree) { JsonTree::Remove(tree, path); });
}

void TreeDatabaseInstance::RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done) {
    if (!CheckDatabasePath(path, "transaction", m_Url)) {
        TransactionOutcome outcome;
        outcome.error = "invalid path";
        if (done) Deliver([done = std::move(done), outcome] { done(outcome); });
        return;
    }
    Deliver([this, path, handler = std::move(handler), done = std::move(done)] { Transact(path, handler, done); });  // Deliver holds this
}

void TreeDatabaseInstance::Transact(const std::string& path, const TransactionHandler& handler, const TransactionCallback& done) {
    TransactionOutcome outcome;
    nlohmann::json current;
    {
        std::lock_guard lock(m_Mutex);
        const auto it = m_LastSeen.find(path);
        if (it != m_LastSeen.end()) current = it->second;
    }
    while (outcome.attempts < kMaxAttempts) {
        ++outcome.attempts;
        std::optional<nlohmann::json> result;
        try {
            result = handler(current);  // outside every lock: other writers go on meanwhile
        } catch (const std::exception& e) {
            outcome.error = std::string("handler failed: ") + e.what();
            break;
        }
        std::lock_guard lock(m_Mutex);
        std::unique_ptr<TreeStore::Transaction> tx;
        std::string error;
        if (m_Store) {
            TreeStore::Snapshot fresh;
            tx = m_Store->Begin(error);
            if (!tx || !tx->Read(m_Version, fresh, error)) {
                outcome.error = "store unavailable: " + error;
                break;
            }
            Adopt(std::move(fresh));
        }
        const nlohmann::json stored = JsonTree::Get(m_Tree, path);
        m_LastSeen[path] = stored;
        if (stored != current) {
            current = stored;  // the handler saw an old value: run it again on this one
            continue;
        }
        if (!result) {
            outcome.aborted = true;
            outcome.value = stored;
            break;
        }
        Apply([&](nlohmann::json& t) { JsonTree::Set(t, path, std::move(*result)); });
        if (tx) {
            std::int64_t version = 0;
            if (!tx->Commit(m_Tree, UnsavedPaths({path}), version, error)) {
                Apply([&](nlohmann::json& t) { JsonTree::Set(t, path, stored); });  // as the store still has it
                outcome.error = "store write failed: " + error;
                break;
            }
            m_Version = version;
            m_Unsaved.clear();  // they went with this commit
            NoteSaved(true, error);
        }
        NoteSeenLocked(path);
        outcome.value = JsonTree::Get(m_Tree, path);
        outcome.committed = true;
        break;
    }
    if (!outcome.committed && !outcome.aborted && outcome.error.empty())
        outcome.error = "gave up after " + std::to_string(outcome.attempts) + " attempts";
    if (!outcome.error.empty())
        engine::Log::Error("Database transaction on \"" + PrintablePath(path) + "\" failed: " + outcome.error + " (" + m_Url + ")");
    if (done) done(outcome);
}

bool TreeDatabaseInstance::Flush(std::chrono::milliseconds timeout) {
    const bool delivered = m_Tasks.Wait(timeout);
    std::lock_guard lock(m_Mutex);
    if (!m_Unsaved.empty()) WriteLocked("", {}, {});
    return delivered && m_Unsaved.empty();
}

}  // namespace services::backend
