#pragma once
#include <chrono>
#include <filesystem>

namespace services::backend {

// Settings of the rest database (config.json "database.rest.*").
struct RestDatabaseSettings {
    std::filesystem::path dataDir;  // where the outbox lives
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds timeout{15000};
    // Unsent writes are retried after 1, 2, 4 ... seconds, at most this long apart.
    std::chrono::milliseconds maxRetryDelay{30000};
    std::chrono::milliseconds firstRetryDelay{1000};
    // A 401 answer to a queued write is retried this many times (the token may
    // be refreshed meanwhile), then the write is rejected.
    int unauthorizedRetries = 5;
};

}  // namespace services::backend
