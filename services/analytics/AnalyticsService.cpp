// Included by its own folder: this library builds without the game's include paths.
#include "AnalyticsService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>


namespace services::analytics {

struct JsonLinesAnalytics::Writer {
    std::ofstream out;
    std::mutex mutex;
    std::condition_variable wake, drained;
    std::vector<std::string> queue;  // under mutex
    bool writing = false;            // a batch is out of the queue, not yet flushed
    bool stop = false;
    std::atomic<bool> failing{false};
    std::thread thread;

    void Loop() {
        std::vector<std::string> batch;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and everything is written
            batch.swap(queue);
            writing = true;
            lock.unlock();
            for (const std::string& line : batch) out << line << '\n';
            if (!out.flush()) failing = true;
            batch.clear();
            lock.lock();
            writing = false;
            drained.notify_all();
        }
    }
};

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file)
    : m_File(std::move(file)), m_Writer(std::make_unique<Writer>()) {
    m_Writer->out.open(m_File, std::ios::app | std::ios::binary);
    if (!m_Writer->out) {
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
