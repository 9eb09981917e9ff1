#include "services/backend/RestDatabaseInstance.h"

#include <thread>

#include "engine/core/Log.h"
#include "services/backend/DatabasePathCheck.h"
#include "services/backend/JsonTree.h"

namespace services::backend {
namespace {

constexpr auto kDump = [](const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };

constexpr const char* kNoEtag = "the server sent no ETag, so no conditional write is possible";

bool IsTransient(const engine::HttpResponse& r) { return r.status == 0 || r.status >= 500 || r.status == 429; }

// Applies one queued write to a tree holding what the server answered.
void Apply(nlohmann::json& tree, const QueuedWrite& w) {
    switch (w.kind) {
        case QueuedWrite::Kind::Set: JsonTree::Set(tree, w.path, nlohmann::json::parse(w.body, nullptr, false)); break;
        case QueuedWrite::Kind::Update: JsonTree::Update(tree, w.path, nlohmann::json::parse(w.body, nullptr, false)); break;
        case QueuedWrite::Kind::Remove: JsonTree::Remove(tree, w.path); break;
    }
}

// A write whose path is `path` or above it replaces everything at `path`.
bool Covers(const QueuedWrite& w, const std::string& path) {
    if (w.kind == QueuedWrite::Kind::Update) return false;
    if (w.path.empty()) return true;
    return path.compare(0, w.path.size(), w.path) == 0 && (path.size() == w.path.size() || path[w.path.size()] == '/');
}

bool Touches(const QueuedWrite& w, const std::string& path) {
    const std::string& a = w.path;
    const std::string& shorter = a.size() <= path.size() ? a : path;
    const std::string& longer = a.size() <= path.size() ? path : a;
    if (w.kind == QueuedWrite::Kind::Update) return true;  // its children may reach anywhere below
    return shorter.empty() ||
           (longer.compare(0, shorter.size(), shorter) == 0 && (longer.size() == shorter.size() || longer[shorter.size()] == '/'));
}

}  // namespace

RestDatabaseInstance::RestDatabaseInstance(std::string url, std::shared_ptr<RestConnection> connection)
    : m_Url(std::move(url)), m_Connection(std::move(connection)) {}

RestDatabaseInstance::~RestDatabaseInstance() = default;

void RestDatabaseInstance::Submit(std::function<void()> fn) {
    m_Tasks.Run([self = shared_from_this(), fn = std::move(fn)] { fn(); }, "Database request");
}

bool RestDatabaseInstance::Flush(std::chrono::milliseconds timeout) { return m_Tasks.Wait(timeout); }

void RestDatabaseInstance::Get(const std::string& path, ReadCallback done) {
    if (!CheckDatabasePath(path, "read", m_Url)) {
        DatabaseRead read;
        read.error = "invalid path";
        if (done) Submit([done = std::move(done), read] { done(read); });
        return;
    }
    Submit([this, path, done = std::move(done)] {
        const DatabaseRead read = Read(path);
        if (done) done(read);
    });
}

DatabaseRead RestDatabaseInstance::Read(const std::string& path) {
    // Taken before the request: a write acknowledged while it runs is then
    // applied again on top, which leaves the same value.
    std::vector<QueuedWrite> queued = m_Connection->Queue().PendingFor(m_Url);
    std::erase_if(queued, [&](const QueuedWrite& w) { return !Touches(w, path); });

    DatabaseRead read;
    const auto r = m_Connection->Send("GET", m_Url, path, "", "");
    nlohmann::json tree = nlohmann::json::object();
    std::size_t from = 0;
    if (r.Ok()) {
        auto value = nlohmann::json::parse(r.body, nullptr, false);
        if (value.is_discarded()) {
            read.error = "the server's answer is not JSON";
        } else {
            JsonTree::Set(tree, path, std::move(value));
            read.ok = true;
        }
    } else {
        read.error = RestConnection::Describe(r);
    }
    if (!read.ok) {
        // Offline, the queue alone still answers when a queued write set the whole value.
        std::size_t last = queued.size();
        for (std::size_t i = queued.size(); i-- > 0;)
            if (Covers(queued[i], path)) {
                last = i;
                break;
            }
        if (last == queued.size()) {
            engine::Log::Warning("Database read of \"" + PrintablePath(path) + "\" failed: " + read.error + " (" + m_Url + ")");
            return read;
        }
        engine::Log::Warning("Database read of \"" + PrintablePath(path) + "\" failed (" + read.error +
                             "); answering from the writes not sent yet (" + m_Url + ")");
        from = last;
        read.ok = true;
        read.error.clear();
    }
    for (std::size_t i = from; i < queued.size(); ++i) Apply(tree, queued[i]);
    read.value = JsonTree::Get(tree, path);
    return read;
}

void RestDatabaseInstance::Set(const std::string& path, nlohmann::json value) {
    if (!CheckDatabasePath(path, "write", m_Url)) return;
    value = JsonTree::Normalized(std::move(value));
    if (value.is_null()) {
        m_Connection->Enqueue(m_Url, QueuedWrite::Kind::Remove, path, "");
        return;
    }
    m_Connection->Enqueue(m_Url, QueuedWrite::Kind::Set, path, kDump(value));
}

void RestDatabaseInstance::Update(const std::string& path, nlohmann::json children) {
    if (!CheckDatabaseUpdate(path, children, m_Url)) return;
    if (children.empty()) return;
    m_Connection->Enqueue(m_Url, QueuedWrite::Kind::Update, path, kDump(children));
}

void RestDatabaseInstance::Remove(const std::string& path) {
    if (!CheckDatabasePath(path, "remove", m_Url)) return;
    m_Connection->Enqueue(m_Url, QueuedWrite::Kind::Remove, path, "");
}

void RestDatabaseInstance::RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done) {
    if (!CheckDatabasePath(path, "transaction", m_Url)) {
        TransactionOutcome outcome;
        outcome.error = "invalid path";
        if (done) Submit([done = std::move(done), outcome] { done(outcome); });
        return;
    }
    Submit([this, path, handler = std::move(handler), done = std::move(done)] {
        const TransactionOutcome outcome = Transact(path, handler);
        if (done) done(outcome);
    });
}

bool RestDatabaseInstance::FetchWithEtag(const std::string& path, Seen& out, std::string& error) {
    for (int tries = 0;; ++tries) {
        const auto r = m_Connection->Send("GET", m_Url, path, "", "", {{"X-Firebase-ETag", "true"}});
        if (r.Ok()) {
            auto value = nlohmann::json::parse(r.body, nullptr, false);
            if (value.is_discarded()) {
                error = "the server's answer is not JSON";
                return false;
            }
            out.etag = r.Header("ETag");
            if (out.etag.empty()) {
                error = kNoEtag;
                return false;
            }
            out.value = JsonTree::Normalized(std::move(value));
            return true;
        }
        error = RestConnection::Describe(r);
        if (!IsTransient(r) || tries >= 2) return false;
        std::this_thread::sleep_for(m_Connection->Settings().firstRetryDelay * (1 << tries));
    }
}

TransactionOutcome RestDatabaseInstance::Transact(const std::string& path, const TransactionHandler& handler) {
    TransactionOutcome outcome;
    // Earlier writes to this path go first, or they would land on top of the result.
    const auto deadline = std::chrono::steady_clock::now() + m_Connection->Settings().timeout;
    for (;;) {
        auto queued = m_Connection->Queue().PendingFor(m_Url);
        std::erase_if(queued, [&](const QueuedWrite& w) { return !Touches(w, path); });
        if (queued.empty()) break;
        // Out of reach: waiting would only hold a worker thread.
        if (m_Connection->IsFailing() || std::chrono::steady_clock::now() >= deadline) {
            outcome.error = "earlier writes to this path are not sent yet";
            engine::Log::Error("Database transaction on \"" + PrintablePath(path) + "\" failed: " + outcome.error + " (" + m_Url + ")");
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Seen seen;
    bool fresh = false;
    {
        std::lock_guard lock(m_SeenMutex);
        const auto it = m_Seen.find(path);
        if (it != m_Seen.end()) seen = it->second;
    }
    int transientFailures = 0;
    while (outcome.error.empty() && outcome.attempts < kMaxAttempts) {
        if (seen.etag.empty()) {
            if (!FetchWithEtag(path, seen, outcome.error)) break;
            fresh = true;
        }
        ++outcome.attempts;
        std::optional<nlohmann::json> result;
        try {
            result = handler(seen.value);
        } catch (const std::exception& e) {
            outcome.error = std::string("handler failed: ") + e.what();
            break;
        }
        if (!result) {
            if (fresh) {
                outcome.aborted = true;
                outcome.value = seen.value;
                break;
            }
            seen.etag.clear();  // it declined a value that may be old: ask the server
            continue;
        }
        nlohmann::json value = JsonTree::Normalized(std::move(*result));
        const bool remove = value.is_null();
        const auto r = m_Connection->Send(remove ? "DELETE" : "PUT", m_Url, path, "", remove ? std::string() : kDump(value),
                                          {{"X-Firebase-ETag", "true"}, {"if-match", seen.etag}});
        if (r.Ok()) {
            outcome.committed = true;
            outcome.value = value;
            seen.value = std::move(value);
            seen.etag = r.Header("ETag");
            break;
        }
        if (r.status == 412) {
            auto current = nlohmann::json::parse(r.body, nullptr, false);
            seen.etag = r.Header("ETag");
            if (current.is_discarded() || seen.etag.empty()) seen.etag.clear();
            else seen.value = JsonTree::Normalized(std::move(current));
            fresh = true;
            continue;
        }
        if (IsTransient(r) && ++transientFailures <= 2) {
            std::this_thread::sleep_for(m_Connection->Settings().firstRetryDelay * (1 << (transientFailures - 1)));
            seen.etag.clear();
            continue;
        }
        outcome.error = RestConnection::Describe(r);
    }
    if (!outcome.committed && !outcome.aborted && outcome.error.empty())
        outcome.error = "gave up after " + std::to_string(outcome.attempts) + " attempts (the value kept changing)";
    {
        std::lock_guard lock(m_SeenMutex);
        if (outcome.committed || outcome.aborted) m_Seen[path] = seen;
        else m_Seen.erase(path);
    }
    if (outcome.error == kNoEtag) {
        // A property of the server, not of this write: said once.
        if (!m_NoEtagLogged.exchange(true))
            engine::Log::Warning("Database server sends no ETags, so transactions cannot be conditional writes; callers fall back (" +
                                 m_Url + ")");
    } else if (!outcome.error.empty()) {
        engine::Log::Error("Database transaction on \"" + PrintablePath(path) + "\" failed: " + outcome.error + " (" + m_Url + ")");
    }
    return outcome;
}

}  // namespace services::backend
