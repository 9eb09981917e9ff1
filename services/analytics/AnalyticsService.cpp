// Included by its own folder: this library builds without the game's include paths.
#include "AnalyticsService.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>


namespace services::analytics {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : m_File(std::move(file)) {}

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
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::ofstream out(m_File, std::ios::app | std::ios::binary);
    if (!out) return false;
    out << text << '\n';
    return static_cast<bool>(out.flush());
}

bool RecordingAnalytics::LogEvent(std::string_view name, const std::optional<Parameter>& parameter) {
    events.push_back({std::string(name), parameter});
    return true;
}

}  // namespace services::analytics
