// The analytics client's settings for tests: a loopback endpoint on `port`
// and delays short enough for a test.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "services/analytics/HttpAnalytics.h"

namespace backend_test {

inline services::analytics::HttpAnalyticsSettings AnalyticsSettings(const std::filesystem::path& dir, int port) {
    services::analytics::HttpAnalyticsSettings s;
    s.dataDir = dir;
    s.endpoint = "http://127.0.0.1:" + std::to_string(port) + "/mp/collect";
    s.measurementId = "G-TEST";
    s.apiSecret = "secret-value";
    s.timeout = std::chrono::milliseconds(1000);
    s.batchDelay = std::chrono::milliseconds(50);
    s.firstRetryDelay = std::chrono::milliseconds(50);
    s.maxRetryDelay = std::chrono::milliseconds(200);
    return s;
}

}  // namespace backend_test
