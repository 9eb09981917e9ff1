#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/storage/SqlDatabase.h"
#include "services/analytics/AnalyticsService.h"

namespace services::analytics {

// Settings of the http analytics (config.json "analytics.http.*").
struct HttpAnalyticsSettings {
    std::filesystem::path dataDir;
    std::string endpoint = "https://www.google-analytics.com/mp/collect";
    std::string measurementId;
    std::string apiSecret;  // a secret: never logged
    std::chrono::milliseconds timeout{10000};
    // How long events wait for company before a batch goes.
    std::chrono::milliseconds batchDelay{2000};
    std::chrono::milliseconds firstRetryDelay{1000};
    std::chrono::milliseconds maxRetryDelay{60000};
    // While no endpoint takes the events, the outbox keeps its newest events
    // up to this many bytes of event text.
    std::size_t maxStoredBytes = 1024 * 1024;
};

// The hosted analytics HTTP endpoint. Events are written to
// analytics-outbox.db first (so they survive an offline start or a crash) and
// sent by one thread in batches of at most 25, oldest first, under a client
// id made once per installation. A batch leaves the outbox when the endpoint
// answers 2xx; network and server errors keep it for a later retry; a 4xx
// answer drops it with an error line. While nothing takes the events the
// outbox keeps the newest of them up to `maxStoredBytes` and counts the
// oldest it drops (kept in the outbox across runs). A stored event that no
// longer reads as JSON is skipped and counted; its batch goes without it.
// Names the endpoint would refuse (more
// than 40 characters, not [A-Za-z0-9_] starting with a letter, a reserved
// prefix) are refused here (LogEvent answers false); text values are cut to
// 100 characters.
class HttpAnalytics : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics-outbox.db";
    static constexpr std::size_t kBatch = 25;

    explicit HttpAnalytics(HttpAnalyticsSettings settings);
    ~HttpAnalytics() override;

    bool LogEvent(std::string_view name, const std::optional<Parameter>& parameter) override;

    std::size_t Queued();
    // Events dropped to keep the outbox bounded, over every run of this outbox.
    std::uint64_t Dropped();
    // Stored events skipped because they no longer read as JSON (this run).
    std::uint64_t Skipped() const { return m_Skipped.load(); }
    // Waits until the outbox is empty; false on timeout (tests, exit).
    bool WaitUntilSent(std::chrono::milliseconds timeout);
    const std::string& ClientId() const { return m_ClientId; }

    static bool IsValidName(std::string_view name);

private:
    void SendLoop();
    // Under m_DbMutex: drops the oldest events once the outbox passes its bound.
    void KeepBoundLocked();
    void NoteDroppedLocked(std::uint64_t n);

    const HttpAnalyticsSettings m_Settings;
    std::string m_ClientId;
    bool m_Configured = false;

    std::mutex m_DbMutex;
    engine::SqlDatabase m_Db;
    std::deque<std::pair<std::int64_t, std::string>> m_Memory;  // when the file is not usable
    std::int64_t m_NextMemoryId = 1;
    std::size_t m_MemoryBytes = 0;
    // An upper estimate of the stored event text: what was there at the
    // start plus every insert since; sends only lower the true figure.
    std::size_t m_StoredBytes = 0;
    std::uint64_t m_Dropped = 0;
    std::atomic<std::uint64_t> m_Skipped{0};

    std::atomic<bool> m_Cancel{false};
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stop = false;
    bool m_Pending = false;
    std::thread m_Sender;
};

}  // namespace services::analytics
