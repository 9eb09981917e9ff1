#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    int fd = -1;
    std::filesystem::path path;
    std::uintmax_t size = 0, maxBytes = 0;
    std::string line;  // reused: a file line costs no allocation once warm
    bool echo = true;
    LogLevel minStderr = LogLevel::Info;
    std::vector<LogCapture*> captures;
    std::vector<LogLine> recent;
};

LogState& State() {
    static LogState state;
    return state;
}

// The driver reads recent lines; an unread backlog must not grow forever.
constexpr size_t kRecentLimit = 2000;

// The mode at creation: the log may name the player's folders and accounts.
int OpenPrivate(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void CloseLocked(LogState& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

// file.1 -> file.2, file -> file.1, then a fresh file.
void RotateLocked(LogState& s) {
    CloseLocked(s);
    const std::string base = s.path.string();
    std::rename((base + ".1").c_str(), (base + ".2").c_str());
    std::rename(base.c_str(), (base + ".1").c_str());
    s.fd = OpenPrivate(s.path);
    s.size = 0;
}

void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;  // a full disk must not stop the game
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

namespace {
void FormatTime(std::int64_t unixMillis, char (&buf)[64]) {
    const std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMillis % 1000));
}
}  // namespace

std::string FormatLogTime(std::int64_t unixMillis) {
    char buf[64];
    FormatTime(unixMillis, buf);
    return buf;
}

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo && level >= s.minStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
    if (s.fd >= 0) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        char time[64];
        FormatTime(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), time);
        s.line.assign(time);
        s.line += " [";
        s.line += ToString(level);
        s.line += "] ";
        s.line += text;
        s.line += '\n';
        if (s.size > 0 && s.size + s.line.size() > s.maxBytes) RotateLocked(s);
        if (s.fd >= 0) {
            WriteAll(s.fd, s.line);
            s.size += s.line.size();
        }
    }
    for (LogCapture* c : s.captures) c->Append(level, text);
    if (s.recent.size() >= kRecentLimit) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLimit / 2);
    s.recent.push_back({level, std::string(text)});
}

bool Log::OpenFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    s.path = file;
    s.maxBytes = std::max<std::uintmax_t>(maxBytes, 1);
    s.fd = OpenPrivate(file);
    struct stat st {};
    s.size = s.fd >= 0 && ::fstat(s.fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    return s.fd >= 0;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

std::filesystem::path Log::FilePath() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.path;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

LogLevel Log::MinimumStderrLevel() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.minStderr;
}

void Log::SetMinimumStderrLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.minStderr = level;
}

std::vector<LogLine> Log::TakeRecent() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<LogLine> out;
    out.swap(s.recent);
    return out;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

void LogCapture::Append(LogLevel level, std::string_view text) { m_Lines.push_back({level, std::string(text)}); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(State().mutex);
    return m_Lines;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    m_Lines.clear();
}

}  // namespace engine
