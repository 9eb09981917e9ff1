#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* ToString(LogLevel level);
// "2027-01-03T21:04:05.678Z" for a time since the epoch.
std::string FormatLogTime(std::int64_t unixMillis);

// The diagnostic log: every line goes to stderr, to the log file once one is
// opened, and to any live LogCapture. Safe to call from any thread. A file
// line is "<UTC time, ISO 8601, milliseconds> [level] text"; the file is
// rotated before it passes its size (file -> file.1 -> file.2, the oldest
// dropped), so the log never holds more than three times that size.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Debug lines (diagnostics on per-frame paths) are off unless asked for
    // (--verbose, tests that read them). Write them with ENGINE_LOG_DEBUG so
    // that, when off, not even their text is built.
    static bool DebugEnabled() { return s_Debug.load(std::memory_order_relaxed); }
    static void SetDebugEnabled(bool on) { s_Debug.store(on, std::memory_order_relaxed); }

    static constexpr std::uintmax_t kDefaultMaxFileBytes = 1024 * 1024;
    // Appends to `file` (created private to the user); false when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kDefaultMaxFileBytes);
    static void CloseFile();
    static std::filesystem::path FilePath();  // the file opened last
    // Quiet mode keeps stderr clean (tests, benchmarks); file and captures still get lines.
    static void SetEchoToStderr(bool echo);
    static LogLevel MinimumStderrLevel();
    static void SetMinimumStderrLevel(LogLevel level);

    // Lines since the last call, for the headless driver.
    static std::vector<LogLine> TakeRecent();

private:
    static inline std::atomic<bool> s_Debug{false};
};

// Debug lines on while it lives (tests that assert them).
class DebugLogScope {
public:
    DebugLogScope() : m_Was(Log::DebugEnabled()) { Log::SetDebugEnabled(true); }
    ~DebugLogScope() { Log::SetDebugEnabled(m_Was); }
    DebugLogScope(const DebugLogScope&) = delete;
    DebugLogScope& operator=(const DebugLogScope&) = delete;

private:
    bool m_Was;
};

// Records every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear();

private:
    friend class Log;
    void Append(LogLevel level, std::string_view text);
    std::vector<LogLine> m_Lines;
};

}  // namespace engine

// The text expression is evaluated only when debug lines are on.
#define ENGINE_LOG_DEBUG(text)                                                         \
    do {                                                                              \
        if (::engine::Log::DebugEnabled()) ::engine::Log::Write(::engine::LogLevel::Debug, (text)); \
    } while (0)
