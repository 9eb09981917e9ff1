#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services::analytics {

// One named parameter of an event: an integer or a text.
struct Parameter {
    std::string name;
    std::variant<std::int64_t, std::string> value;
};

// Where gameplay events go. An event has a name and at most one parameter.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // False when the event could not be recorded.
    virtual bool LogEvent(std::string_view name, const std::optional<Parameter>& parameter) = 0;
};

// The embedded service: appends one JSON object per event to a file,
// {"time": <unix seconds>, "event": name[, "params": {param: value}]}.
// The caller only queues the line; a thread of its own writes and flushes
// it, so no gameplay frame waits for the disk. The file is its owner's alone
// (0600 from its creation). Nothing reads it back, so it is bounded: when a
// write would take it past `maxBytes` it is rewritten with its newest events
// filling half of that, and the events dropped are counted and logged. A
// file that cannot be opened or written makes LogEvent answer false (from
// the next event on, for a failure found while writing). The destructor
// writes every queued line.
class JsonLinesAnalytics : public AnalyticsService {
public:
    static constexpr std::uintmax_t kMaxBytes = 2 * 1024 * 1024;

    explicit JsonLinesAnalytics(std::filesystem::path file, std::uintmax_t maxBytes = kMaxBytes);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;
    bool LogEvent(std::string_view name, const std::optional<Parameter>& parameter) override;
    const std::filesystem::path& file() const { return m_File; }
    // Waits until every queued line is written (tests, shutdown).
    void Flush();
    // Events dropped from the file's start in this run to keep it bounded.
    std::uint64_t Dropped() const;

private:
    struct Writer;
    std::filesystem::path m_File;
    std::unique_ptr<Writer> m_Writer;
};

// Keeps every event in memory (tests).
class RecordingAnalytics : public AnalyticsService {
public:
    struct Event {
        std::string name;
        std::optional<Parameter> parameter;
    };
    bool LogEvent(std::string_view name, const std::optional<Parameter>& parameter) override;
    std::vector<Event> events;
};

// The file name the embedded service uses inside the data folder.
inline constexpr std::string_view kEventLogFile = "analytics.jsonl";

}  // namespace services::analytics
