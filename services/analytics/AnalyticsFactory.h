#pragma once
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "services/analytics/AnalyticsService.h"

namespace services::analytics {

// "analytics.implementation": "log" (default: the JSON-lines file in the data
// folder) or "http" (the hosted endpoint; "analytics.http.endpoint",
// "analytics.http.measurementId", "analytics.http.apiSecret").
std::shared_ptr<AnalyticsService> CreateAnalyticsService(const nlohmann::json& config, const std::filesystem::path& dataDir);

}  // namespace services::analytics
