#include "services/analytics/HttpAnalytics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace services::analytics {
namespace {

std::string NewClientId() {
    std::random_device rd;
    std::uniform_int_distribution<unsigned long long> pick;
    return std::to_string(pick(rd) % 10000000000ULL) + "." + std::to_string(pick(rd) % 10000000000ULL);
}

}  // namespace

bool HttpAnalytics::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_')) return false;
    for (std::string_view reserved : {"firebase_", "ga_", "google_"})
        if (name.substr(0, reserved.size()) == reserved) return false;
    return true;
}

HttpAnalytics::HttpAnalytics(HttpAnalyticsSettings settings) : m_Settings(std::move(settings)) {
    std::string why;
    if (m_Settings.measurementId.empty() || m_Settings.apiSecret.empty())
        engine::Log::Error("Analytics: analytics.http.measurementId and analytics.http.apiSecret must be set; events are kept, not sent");
    else if (!engine::HttpClient::IsAllowedUrl(m_Settings.endpoint, &why))
        engine::Log::Error("Analytics: endpoint refused (" + why + "); events are kept, not sent");
    else
        m_Configured = true;

    std::string error;
    if (!m_Db.Open(m_Settings.dataDir / kFileName, error) ||
        !m_Db.CreateSchema({"CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL)",
                          "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"},
                         &error)) {
        engine::Log::Error("Analytics outbox unavailable; events wait in memory only: " + error);
        m_Db.Close();
    }
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.IsOpen() && m_Db.Execute("SELECT value FROM meta WHERE key = 'client_id'", {}, &rows) && !rows.empty())
        m_ClientId = engine::SqlDatabase::Text(rows[0][0]);
    rows.clear();
    if (m_Db.IsOpen() && m_Db.Execute("SELECT value FROM meta WHERE key = 'dropped'", {}, &rows) && !rows.empty())
        m_Dropped = static_cast<std::uint64_t>(std::max<long long>(0, std::atoll(engine::SqlDatabase::Text(rows[0][0]).c_str())));
    rows.clear();
    if (m_Db.IsOpen() && m_Db.Execute("SELECT COALESCE(SUM(length(CAST(event AS BLOB))), 0) FROM events", {}, &rows) && !rows.empty())
        m_StoredBytes = static_cast<std::size_t>(engine::SqlDatabase::Int(rows[0][0]));
    if (m_ClientId.empty()) {
        m_ClientId = NewClientId();
        if (m_Db.IsOpen()) m_Db.Execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('client_id', ?)", {m_ClientId});
    }
    m_Pending = Queued() > 0;
    m_Sender = std::thread([this] { SendLoop(); });
}

HttpAnalytics::~HttpAnalytics() {
    m_Cancel = true;
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Sender.join();
}

bool HttpAnalytics::LogEvent(std::string_view name, const std::optional<Parameter>& parameter) {
    if (!IsValidName(name) || (parameter && !IsValidName(parameter->name))) {
        engine::Log::Warning("Analytics: event name refused by the endpoint's rules: " + std::string(name.substr(0, 60)));
        return false;
    }
    nlohmann::json event = {{"name", std::string(name)}, {"params", nlohmann::json::object()}};
    if (parameter) {
        if (std::holds_alternative<std::int64_t>(parameter->value)) {
            event["params"][parameter->name] = std::get<std::int64_t>(parameter->value);
        } else {
            std::string text = std::get<std::string>(parameter->value);
            if (text.size() > 100) text.resize(100);
            event["params"][parameter->name] = text;
        }
    }
    const std::string text = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    {
        std::lock_guard lock(m_DbMutex);
        if (m_Db.IsOpen() && m_Db.Execute("INSERT INTO events (event) VALUES (?)", {text})) {
            m_StoredBytes += text.size();
        } else {
            m_Memory.emplace_back(m_NextMemoryId++, text);
            m_MemoryBytes += text.size();
        }
        KeepBoundLocked();
    }
    {
        std::lock_guard lock(m_Mutex);
        m_Pending = true;
    }
    m_Wake.notify_all();
    return true;
}

void HttpAnalytics::NoteDroppedLocked(std::uint64_t n) {
    if (n == 0) return;
    m_Dropped += n;
    if (m_Db.IsOpen())
        m_Db.Execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('dropped', ?)", {std::to_string(m_Dropped)});
    engine::Log::Warning("Analytics: the outbox reached its bound of " + std::to_string(m_Settings.maxStoredBytes) +
                         " bytes; dropped its " + std::to_string(n) + " oldest event(s) (" + std::to_string(m_Dropped) + " in all)");
}

void HttpAnalytics::KeepBoundLocked() {
    // Trimmed to three quarters of the bound, so that a full outbox is
    // trimmed once per many events rather than at every one.
    const std::size_t target = m_Settings.maxStoredBytes / 4 * 3;
    std::uint64_t dropped = 0;
    if (m_MemoryBytes > m_Settings.maxStoredBytes) {
        // The front may be on its way to the endpoint; it stays.
        while (m_Memory.size() > 1 && m_MemoryBytes > target) {
            m_MemoryBytes -= m_Memory[1].second.size();
            m_Memory.erase(m_Memory.begin() + 1);
            ++dropped;
        }
    }
    if (m_StoredBytes > m_Settings.maxStoredBytes && m_Db.IsOpen()) {
        std::vector<engine::SqlDatabase::Row> rows;
        if (m_Db.Execute("SELECT id, length(CAST(event AS BLOB)) FROM events ORDER BY id", {}, &rows)) {
            std::size_t total = 0;
            for (const auto& r : rows) total += static_cast<std::size_t>(engine::SqlDatabase::Int(r[1]));
            std::size_t left = total;
            std::int64_t cut = 0;
            std::uint64_t n = 0;
            for (std::size_t i = 0; total > m_Settings.maxStoredBytes && left > target && i < rows.size(); ++i) {
                left -= static_cast<std::size_t>(engine::SqlDatabase::Int(rows[i][1]));
                cut = engine::SqlDatabase::Int(rows[i][0]);
                ++n;
            }
            if (n > 0 && m_Db.Execute("DELETE FROM events WHERE id <= ?", {cut})) {
                dropped += n;
                total = left;
            }
            m_StoredBytes = total;
        }
    }
    NoteDroppedLocked(dropped);
}

std::uint64_t HttpAnalytics::Dropped() {
    std::lock_guard lock(m_DbMutex);
    return m_Dropped;
}

std::size_t HttpAnalytics::Queued() {
    std::lock_guard lock(m_DbMutex);
    std::size_t n = m_Memory.size();
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.IsOpen() && m_Db.Execute("SELECT COUNT(*) FROM events", {}, &rows) && !rows.empty())
        n += static_cast<std::size_t>(engine::SqlDatabase::Int(rows[0][0]));
    return n;
}

bool HttpAnalytics::WaitUntilSent(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Queued() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void HttpAnalytics::SendLoop() {
    auto delay = m_Settings.firstRetryDelay;
    for (;;) {
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stop || m_Pending; });
            if (m_Stop) return;
            // Let a burst of events gather into one request.
            m_Wake.wait_for(lock, m_Settings.batchDelay, [this] { return m_Stop; });
            if (m_Stop) return;
            m_Pending = false;
        }
        if (!m_Configured) continue;
        for (;;) {
            std::vector<std::int64_t> ids;
            std::vector<std::int64_t> memoryIds;
            nlohmann::json events = nlohmann::json::array();
            std::uint64_t unreadable = 0;
            {
                std::lock_guard lock(m_DbMutex);
                std::vector<engine::SqlDatabase::Row> rows;
                if (m_Db.IsOpen())
                    m_Db.Execute("SELECT id, event FROM events ORDER BY id LIMIT ?", {static_cast<std::int64_t>(kBatch)}, &rows);
                for (const auto& r : rows) {
                    const std::int64_t id = engine::SqlDatabase::Int(r[0]);
                    nlohmann::json event = nlohmann::json::parse(engine::SqlDatabase::Text(r[1]), nullptr, false);
                    if (event.is_object()) {
                        ids.push_back(id);
                        events.push_back(std::move(event));
                    } else if (m_Db.Execute("DELETE FROM events WHERE id = ?", {id})) {
                        // It would never read better: it goes, so it cannot hold its batch back.
                        ++unreadable;
                    }
                }
                for (const auto& [id, text] : m_Memory) {
                    if (events.size() >= kBatch) break;
                    memoryIds.push_back(id);
                    events.push_back(nlohmann::json::parse(text, nullptr, false));
                }
            }
            if (unreadable > 0) {
                m_Skipped += unreadable;
                engine::Log::Warning("Analytics: skipped " + std::to_string(unreadable) +
                                     " stored event(s) that no longer read as JSON (" + std::to_string(m_Skipped.load()) +
                                     " in this run)");
            }
            if (events.empty()) {
                if (unreadable > 0) continue;
                break;
            }
            engine::HttpRequest request;
            request.method = "POST";
            request.url = m_Settings.endpoint + "?measurement_id=" + engine::HttpClient::Escape(m_Settings.measurementId) +
                          "&api_secret=" + engine::HttpClient::Escape(m_Settings.apiSecret);
            request.headers = {{"Content-Type", "application/json"}};
            request.body = nlohmann::json{{"client_id", m_ClientId}, {"events", events}}.dump(-1, ' ', false,
                                                                                             nlohmann::json::error_handler_t::replace);
            request.timeout = m_Settings.timeout;
            request.maxResponseBytes = 64 * 1024;
            request.cancel = &m_Cancel;
            const auto r = engine::HttpClient::Perform(request);
            const bool drop = r.error.empty() && r.status >= 400 && r.status < 500 && r.status != 429;
            if (r.Ok() || drop) {
                if (drop)
                    engine::Log::Error("Analytics endpoint refused " + std::to_string(events.size()) + " event(s) (HTTP " +
                                       std::to_string(r.status) + "); they are dropped");
                std::lock_guard lock(m_DbMutex);
                for (auto id : ids) m_Db.Execute("DELETE FROM events WHERE id = ?", {id});
                // The bound may have dropped some of these meanwhile; only the ones still there go.
                for (auto id : memoryIds)
                    if (!m_Memory.empty() && m_Memory.front().first == id) {
                        m_MemoryBytes -= m_Memory.front().second.size();
                        m_Memory.pop_front();
                    } else {
                        auto it = std::find_if(m_Memory.begin(), m_Memory.end(), [id](const auto& e) { return e.first == id; });
                        if (it != m_Memory.end()) {
                            m_MemoryBytes -= it->second.size();
                            m_Memory.erase(it);
                        }
                    }
                delay = m_Settings.firstRetryDelay;
                continue;
            }
            if (m_Cancel) return;  // shutting down: the batch stays for the next run
            engine::Log::Warning("Analytics events not sent (" + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error) +
                                 "); kept for a later try");
            std::unique_lock lock(m_Mutex);
            m_Wake.wait_for(lock, delay, [this] { return m_Stop; });
            if (m_Stop) return;
            delay = std::min(delay * 2, m_Settings.maxRetryDelay);
        }
    }
}

}  // namespace services::analytics
