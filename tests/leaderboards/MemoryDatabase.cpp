#include "tests/leaderboards/MemoryDatabase.h"

#include <thread>

namespace leaderboards_test {

MemoryServer::Versioned MemoryServer::Read(const std::string& url, const std::string& path) {
    std::lock_guard lock(m_Mutex);
    const auto it = m_Values.find(url + "|" + path);
    return it == m_Values.end() ? Versioned{} : it->second;
}

bool MemoryServer::CompareAndSet(const std::string& url, const std::string& path, std::uint64_t expected,
                                 nlohmann::json value) {
    std::lock_guard lock(m_Mutex);
    Versioned& v = m_Values[url + "|" + path];
    if (v.version != expected) return false;
    v.value = std::move(value);
    ++v.version;
    return true;
}

void MemoryServer::Set(const std::string& url, const std::string& path, nlohmann::json value) {
    std::lock_guard lock(m_Mutex);
    Versioned& v = m_Values[url + "|" + path];
    v.value = std::move(value);
    ++v.version;
}

class MemoryDatabase::Board : public services::backend::DatabaseInstance {
public:
    Board(MemoryDatabase& owner, std::string url) : m_Owner(owner), m_Url(std::move(url)) {}
    const std::string& Url() const override { return m_Url; }

    void Get(const std::string& path, ReadCallback done) override {
        m_Owner.m_Pool.Submit([this, path, done = std::move(done)] {
            ++m_Owner.m_Reads;
            services::backend::DatabaseRead r;
            if (m_Owner.m_FailReads) {
                r.error = "permission denied";
            } else {
                const MemoryServer::Versioned v = m_Owner.m_Server->Read(m_Url, path);
                Remember(path, v);
                r.ok = true;
                r.value = v.value;
            }
            if (done) done(r);
        });
    }
    void Set(const std::string& path, nlohmann::json value) override { m_Owner.m_Server->Set(m_Url, path, std::move(value)); }
    void Update(const std::string&, nlohmann::json) override {}
    void Remove(const std::string& path) override { m_Owner.m_Server->Set(m_Url, path, nullptr); }
    bool Flush(std::chrono::milliseconds) override { return true; }

    void RunTransaction(const std::string& path, TransactionHandler handler, TransactionCallback done) override {
        ++m_Owner.m_Transactions;
        m_Owner.m_Pool.Submit([this, path, handler = std::move(handler), done = std::move(done)] {
            services::backend::TransactionOutcome out;
            MemoryServer::Versioned seen = Cached(path);
            bool fresh = false;  // seen came from the server in this transaction
            for (;;) {
                ++out.attempts;
                ++m_Owner.m_Runs;
                std::optional<nlohmann::json> next = handler(seen.value);
                if (!next) {
                    // An abort is final only on the stored value, as the real clients have it.
                    const MemoryServer::Versioned stored = m_Owner.m_Server->Read(m_Url, path);
                    if (!fresh && stored.version != seen.version) {
                        seen = stored;
                        Remember(path, seen);
                        fresh = true;
                        continue;
                    }
                    out.aborted = true;
                    out.value = seen.value;
                    break;
                }
                std::this_thread::yield();  // widens the race window under load
                if (m_Owner.m_Server->CompareAndSet(m_Url, path, seen.version, *next)) {
                    out.committed = true;
                    out.value = *next;
                    Remember(path, {*next, seen.version + 1});
                    break;
                }
                seen = m_Owner.m_Server->Read(m_Url, path);
                Remember(path, seen);
                fresh = true;
            }
            if (done) done(out);
        });
    }

private:
    MemoryServer::Versioned Cached(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        const auto it = m_Cache.find(path);
        return it == m_Cache.end() ? MemoryServer::Versioned{} : it->second;
    }
    void Remember(const std::string& path, const MemoryServer::Versioned& v) {
        std::lock_guard lock(m_Mutex);
        m_Cache[path] = v;
    }

    MemoryDatabase& m_Owner;
    std::string m_Url;
    std::mutex m_Mutex;
    std::map<std::string, MemoryServer::Versioned> m_Cache;
};

MemoryDatabase::MemoryDatabase(std::shared_ptr<MemoryServer> server, bool failReads)
    : m_Server(std::move(server)), m_FailReads(failReads) {}

MemoryDatabase::~MemoryDatabase() { m_Pool.Shutdown(); }

std::shared_ptr<services::backend::DatabaseInstance> MemoryDatabase::Instance(const std::string& url) {
    std::lock_guard lock(m_Mutex);
    std::shared_ptr<Board>& b = m_Instances[url];
    if (!b) b = std::make_shared<Board>(*this, url);
    return b;
}

}  // namespace leaderboards_test
