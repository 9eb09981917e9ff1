#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/SqlDatabase.h"

namespace services::backend {

// One write waiting for the server's acknowledgement.
struct QueuedWrite {
    enum class Kind { Set, Update, Remove };
    std::int64_t id = 0;
    std::string url;   // canonical instance URL
    Kind kind = Kind::Set;
    std::string path;
    std::string body;  // the value (Set) or the children (Update) as JSON
};

// The durable outbox of the rest database: writes are on disk before Add
// returns and leave it only when acknowledged, or refused for good (those go
// to a "rejected" table, kept for inspection, never resent, the newest
// kMaxRejected of them). A write the file refuses (locked past the busy
// timeout, disk full) waits in memory and moves into the file with the next
// write that gets in. Ids rise with every write whichever store holds it, so
// writes leave in the order they were made.
class OutgoingQueue {
public:
    static constexpr const char* kFileName = "cloud-outbox.db";
    static constexpr std::size_t kMaxRejected = 200;

    struct Limits {
        std::size_t maxRejected = kMaxRejected;
        std::chrono::milliseconds busyTimeout{5000};
    };

    explicit OutgoingQueue(const std::filesystem::path& file) : OutgoingQueue(file, Limits{}) {}
    OutgoingQueue(const std::filesystem::path& file, Limits limits);

    std::int64_t Add(const std::string& url, QueuedWrite::Kind kind, const std::string& path, const std::string& body);
    std::optional<QueuedWrite> Oldest();
    // Every write still queued for one instance, oldest first.
    std::vector<QueuedWrite> PendingFor(const std::string& url);
    void Acknowledge(std::int64_t id);
    void Reject(std::int64_t id, const std::string& reason);
    std::size_t Size();
    std::size_t RejectedCount();
    bool IsDurable();
    // Writes waiting in memory because the file refused them.
    std::size_t InMemory();

    static const char* KindName(QueuedWrite::Kind kind);

private:
    std::vector<QueuedWrite> AllLocked(const std::string* url);
    // Drops queued writes that a set or remove at `path` makes pointless;
    // inside the caller's file transaction when the file is open.
    void CoalesceLocked(const std::string& url, const std::string& path);
    // Folds an update into the newest queued write when that is an update of
    // the same path, not on its way to the server, with no overlapping keys; its id, or 0.
    std::int64_t MergeUpdateLocked(const std::string& url, const std::string& path, const std::string& body);
    bool InsertLocked(const QueuedWrite& w, std::string& error);

    const Limits m_Limits;
    std::mutex m_Mutex;
    engine::SqlDatabase m_Db;
    std::deque<QueuedWrite> m_Memory;  // refused by the file, oldest first, ids above every stored one
    std::int64_t m_LastId = 0;         // the highest id handed out
    std::size_t m_MemoryRejected = 0;
    bool m_MemoryLogged = false;
};

}  // namespace services::backend
