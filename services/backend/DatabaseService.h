#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace services::backend {

// The end of a read: the value at the path (null when nothing is stored
// there), or the error that stopped it.
struct DatabaseRead {
    bool ok = false;
    nlohmann::json value;
    std::string error;
};

// The end of a transaction.
struct TransactionOutcome {
    bool committed = false;  // the handler's last value is stored
    bool aborted = false;    // the handler declined to write
    int attempts = 0;        // how many times the handler ran
    nlohmann::json value;    // what is stored at the path afterwards (when known)
    std::string error;       // set when it neither committed nor aborted
};

// One database instance (one URL): a JSON tree addressed by paths of
// '/'-separated keys relative to the instance's root ("users_data/u1").
// Every key is checked (IsValidDatabaseKey) before use; a path with a bad key
// is refused with a logged error and never sent. Safe from any thread.
class DatabaseInstance {
public:
    // Runs on a worker thread: store the result, then raise a hand-over flag.
    using ReadCallback = std::function<void(const DatabaseRead&)>;
    // Runs on the service's thread, possibly several times, first with a
    // value that may be stale: it must depend only on its input. nullopt aborts.
    using TransactionHandler = std::function<std::optional<nlohmann::json>(const nlohmann::json& current)>;
    // Runs on a worker thread.
    using TransactionCallback = std::function<void(const TransactionOutcome&)>;

    virtual ~DatabaseInstance() = default;

    virtual const std::string& Url() const = 0;

    virtual void Get(const std::string& path, ReadCallback done) = 0;

    // Writes are fire and forget for the caller, but never silently lost:
    // a write not yet acknowledged is retried (durably, where the
    // implementation talks to a server), and a later read of the same path
    // sees it.
    virtual void Set(const std::string& path, nlohmann::json value) = 0;
    // Overwrites only the named children of the object at the path.
    virtual void Update(const std::string& path, nlohmann::json children) = 0;
    virtual void Remove(const std::string& path) = 0;

    virtual void RunTransaction(const std::string& path, TransactionHandler handler,
                                TransactionCallback done = {}) = 0;

    // Waits until every write issued so far is acknowledged or durably
    // queued; false on timeout. For exit and tests.
    virtual bool Flush(std::chrono::milliseconds timeout) = 0;
};

// Hands out instances by URL. The same URL gives the same instance.
class DatabaseService {
public:
    virtual ~DatabaseService() = default;
    // Null, with a logged error, when the URL is refused (plain http:// to a
    // host that is not a loopback address, a malformed URL).
    virtual std::shared_ptr<DatabaseInstance> Instance(const std::string& url) = 0;
};

}  // namespace services::backend
