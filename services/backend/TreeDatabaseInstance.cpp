#include "services/backend/TreeDatabaseInstance.h"

#include "engine/core/Log.h"
#include "engine/tasks/RunLogged.h"
#include "engine/tasks/WorkerPool.h"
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

TreeDatabaseInstance::TreeDatabaseInstance(std::string url, nlohmann::json tree, Persist persist)
    : m_Url(std::move(url)), m_Persist(std::move(persist)), m_Tree(JsonTree::Normalized(std::move(tree))) {}

TreeDatabaseInstance::~TreeDatabaseInstance() { Flush(std::chrono::seconds(10)); }

void TreeDatabaseInstance::Deliver(std::function<void()> fn) {
    {
        std::lock_guard lock(m_PendingMutex);
        ++m_Pending;
    }
    auto task = [this, fn = std::move(fn)] {
        engine::RunLogged(fn, "Database callback");
        std::lock_guard lock(m_PendingMutex);
        if (--m_Pending == 0) m_PendingDone.notify_all();
    };
    if (!engine::WorkerPool::Shared().Submit(task)) task();
}

void TreeDatabaseInstance::Get(const std::string& path, ReadCallback done) {
    DatabaseRead read;
    if (!CheckDatabasePath(path, "read", m_Url)) {
        read.error = "invalid path";
    } else {
        std::lock_guard lock(m_Mutex);
        read.ok = true;
        read.value = JsonTree::Get(m_Tree, path);
        m_LastSeen[path] = read.value;
    }
    if (done) Deliver([done = std::move(done), read = std::move(read)] { done(read); });
}

void TreeDatabaseInstance::Write(const std::string& path, const std::function<void(nlohmann::json&)>& change) {
    std::lock_guard lock(m_Mutex);
    WriteLocked(path, change);
}

void TreeDatabaseInstance::WriteLocked(const std::string& path, const std::function<void(nlohmann::json&)>& change) {
    change(m_Tree);
    if (m_Tree.is_null()) m_Tree = nlohmann::json::object();
    for (auto& [seenPath, value] : m_LastSeen)
        if (Related(seenPath, path)) value = JsonTree::Get(m_Tree, seenPath);
    if (!m_Persist) return;
    if (m_Persist(m_Tree)) {
        if (m_Unsaved) engine::Log::Info("Database store writable again; every change is saved (" + m_Url + ")");
        m_Unsaved = false;
    } else if (!m_Unsaved) {
        m_Unsaved = true;
        engine::Log::Error("Database store could not save a change; keeping it in memory and retrying with the next write (" +
                           m_Url + ")");
    }
}

void TreeDatabaseInstance::Set(const std::string& path, nlohmann::json value) {
    if (!CheckDatabasePath(path, "write", m_Url)) return;
    Write(path, [&](nlohmann::json& tree) { JsonTree::Set(tree, path, std::move(value)); });
}

void TreeDatabaseInstance::Update(const std::string& path, nlohmann::json children) {
    if (!CheckDatabaseUpdate(path, children, m_Url)) return;
    Write(path, [&](nlohmann::json& tree) { JsonTree::Update(tree, path, children); });
}

void TreeDatabaseInstance::Remove(const std::string& path) {
    if (!CheckDatabasePath(path, "remove", m_Url)) return;
    Write(path, [&](nlohmann::json& tree) { JsonTree::Remove(tree, path); });
}

void TreeDatabaseInstance::RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done) {
    if (!CheckDatabasePath(path, "transaction", m_Url)) {
        TransactionOutcome outcome;
        outcome.error = "invalid path";
        if (done) Deliver([done = std::move(done), outcome] { done(outcome); });
        return;
    }
    Deliver([this, path, handler = std::move(handler), done = std::move(done)] { Transact(path, handler, done); });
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
            result = handler(current);
        } catch (const std::exception& e) {
            outcome.error = std::string("handler failed: ") + e.what();
            break;
        }
        std::unique_lock lock(m_Mutex);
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
        WriteLocked(path, [&](nlohmann::json& tree) { JsonTree::Set(tree, path, std::move(*result)); });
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
    std::unique_lock lock(m_PendingMutex);
    return m_PendingDone.wait_for(lock, timeout, [this] { return m_Pending == 0; });
}

}  // namespace services::backend
