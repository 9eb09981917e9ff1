#pragma once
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
// to a "rejected" table, kept for inspection, never resent). When the file
// cannot be used the queue lives in memory, with a logged error.
class OutgoingQueue {
public:
    static constexpr const char* kFileName = "cloud-outbox.db";

    explicit OutgoingQueue(const std::filesystem::path& file);

    std::int64_t Add(const std::string& url, QueuedWrite::Kind kind, const std::string& path, const std::string& body);
    std::optional<QueuedWrite> Oldest();
    // Every write still queued for one instance, oldest first.
    std::vector<QueuedWrite> PendingFor(const std::string& url);
    void Acknowledge(std::int64_t id);
    void Reject(std::int64_t id, const std::string& reason);
    std::size_t Size();
    std::size_t RejectedCount();
    bool IsDurable();

    static const char* KindName(QueuedWrite::Kind kind);

private:
    std::mutex m_Mutex;
    engine::SqlDatabase m_Db;
    std::deque<QueuedWrite> m_Memory;  // used when the file is not
    std::int64_t m_NextMemoryId = 1;
    std::size_t m_MemoryRejected = 0;
};

}  // namespace services::backend
