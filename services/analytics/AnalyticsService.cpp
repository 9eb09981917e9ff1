#include "services/analytics/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <string_view>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace services::analytics {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int OpenForAppend(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

struct JsonLinesAnalytics::Writer {
    std::filesystem::path file;
    std::uintmax_t maxBytes = 0;
    int fd = -1;
    std::uintmax_t size = 0;  // of the file; only the writer thread touches it after the start
    std::mutex mutex;
    std::condition_variable wake, drained;
    std::vector<std::string> queue;  // under mutex
    bool writing = false;            // a batch is out of the queue, not yet flushed
    bool stop = false;
    std::atomic<bool> failing{false};
    std::atomic<std::uint64_t> dropped{0};
    std::thread thread;

    ~Writer() {
        if (fd >= 0) ::close(fd);
    }

    bool Open() {
        fd = OpenForAppend(file);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) == 0) size = static_cast<std::uintmax_t>(st.st_size);
        // A line cut short by a crash must not run into the next one.
        char last = '\n';
        if (size > 0 && ::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last != '\n' && WriteAll(fd, "\n")) ++size;
        return true;
    }

    // Rewrites the file as the newest lines of it and `batch` that fit in
    // half the bound, so a trim is rare; a crash midway leaves the old file.
    bool Trim(std::string& batch) {
        std::string all;
        if (!engine::Assets::ReadFile(file, all)) return false;
        all += batch;
        const std::uintmax_t keep = maxBytes / 2;
        std::size_t start = 0;
        std::uint64_t lines = 0;
        while (all.size() - start > keep) {
            const std::size_t nl = all.find('\n', start);
            if (nl == std::string::npos) {
                start = all.size();
                break;
            }
            start = nl + 1;
            ++lines;
        }
        const std::filesystem::path temp = file.string() + ".trim";
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) return false;
        const std::string_view kept(all.data() + start, all.size() - start);
        const bool ok = WriteAll(out, kept) && ::fsync(out) == 0;
        ::close(out);
        if (ok) std::filesystem::rename(temp, file, ec);
        if (!ok || ec) {
            std::filesystem::remove(temp, ec);
            return false;
        }
        ::close(fd);
        fd = OpenForAppend(file);
        size = kept.size();
        batch.clear();
        const std::uint64_t total = dropped += lines;
        engine::Log::Warning("Analytics: " + file.filename().string() + " reached its bound of " + std::to_string(maxBytes) +
                             " bytes; dropped its " + std::to_string(lines) + " oldest event(s) (" + std::to_string(total) +
                             " in this run)");
        return fd >= 0;
    }

    void Loop() {
        std::vector<std::string> batch;
        std::string bytes;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and everything is written
            batch.swap(queue);
            writing = true;
            lock.unlock();
            bytes.clear();
            for (const std::string& line : batch) (bytes += line) += '\n';
            bool ok = true;
            if (size + bytes.size() > maxBytes) ok = Trim(bytes);
            if (ok && !bytes.empty()) {
                ok = WriteAll(fd, bytes);
                if (ok) size += bytes.size();
            }
            if (!ok) failing = true;
            batch.clear();
            lock.lock();
            writing = false;
            drained.notify_all();
        }
    }
};

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::uintmax_t maxBytes)
    : m_File(std::move(file)), m_Writer(std::make_unique<Writer>()) {
    m_Writer->file = m_File;
    m_Writer->maxBytes = maxBytes;
    if (!m_Writer->Open()) {
        m_Writer->failing = true;
        return;
    }
    m_Writer->thread = std::thread([w = m_Writer.get()] { w->Loop(); });
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    {
        std::lock_guard lock(m_Writer->mutex);
        m_Writer->stop = true;
    }
    m_Writer->wake.notify_one();
    if (m_Writer->thread.joinable()) m_Writer->thread.join();
}

void JsonLinesAnalytics::Flush() {
    std::unique_lock lock(m_Writer->mutex);
    if (!m_Writer->thread.joinable()) return;
    m_Writer->drained.wait(lock, [&] { return m_Writer->queue.empty() && !m_Writer->writing; });
}

std::uint64_t JsonLinesAnalytics::Dropped() const { return m_Writer->dropped.load(); }

bool JsonLinesAnalytics::LogEvent(std::string_view name, const std::optional<Parameter>& parameter) {
    nlohmann::json line;
    line["time"] = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    line["event"] = std::string(name);
    if (parameter) {
        nlohmann::json value = std::holds_alternative<std::int64_t>(parameter->value)
                                   ? nlohmann::json(std::get<std::int64_t>(parameter->value))
                                   : nlohmann::json(std::get<std::string>(parameter->value));
        line["params"] = nlohmann::json::object({{parameter->name, std::move(value)}});
    }
    // Invalid UTF-8 in a name must not throw out of a game call.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (m_Writer->failing) return false;
    {
        std::lock_guard lock(m_Writer->mutex);
        m_Writer->queue.push_back(text);
    }
    m_Writer->wake.notify_one();
    return true;
}

bool RecordingAnalytics::LogEvent(std::string_view name, const std::optional<Parameter>& parameter) {
    events.push_back({std::string(name), parameter});
    return true;
}

}  // namespace services::analytics
