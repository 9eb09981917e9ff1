/*
 * Chooses the analytics backend from the configuration: the HTTP sender or the JSON-lines file,
 * each keeping its data in the given folder.
 */
#include "services/analytics/AnalyticsFactory.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "services/analytics/HttpAnalytics.h"

namespace services::analytics {

std::shared_ptr<AnalyticsService> CreateAnalyticsService(const nlohmann::json& config, const std::filesystem::path& dataDir) {
    const std::string kind = engine::Config::StringIn(config, "analytics.implementation", "log");
    if (kind == "http") {
        HttpAnalyticsSettings s;
        s.dataDir = dataDir;
        s.endpoint = engine::Config::StringIn(config, "analytics.http.endpoint", s.endpoint);
        // Both credentials fall back to empty, which HttpAnalytics takes as not configured: it
        // then stores events and sends none.
        s.measurementId = engine::Config::StringIn(config, "analytics.http.measurementId", "");
        s.apiSecret = engine::Config::StringIn(config, "analytics.http.apiSecret", "");
        return std::make_shared<HttpAnalytics>(s);
    }
    // A misspelt kind falls back to the log file instead of leaving the caller without a service.
    if (kind != "log") engine::Log::Warning("Unknown analytics service '" + kind + "'; using the event log");
    return std::make_shared<JsonLinesAnalytics>(dataDir / kEventLogFile);
}

}  // namespace services::analytics
