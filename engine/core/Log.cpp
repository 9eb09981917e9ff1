#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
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

}  // namespace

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
    if (s.file.is_open()) {
        s.file << '[' << ToString(level) << "] " << text << '\n';
        s.file.flush();
    }
    for (LogCapture* c : s.captures) c->Append(level, text);
    if (s.recent.size() >= kRecentLimit) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLimit / 2);
    s.recent.push_back({level, std::string(text)});
}

bool Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
    s.file.open(file, std::ios::out | std::ios::app);
    return s.file.is_open();
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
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
