#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/backend/AuthService.h"
#include "services/backend/DatabaseService.h"

namespace services::backend {

// The backend services of the run, chosen from config.json (docs/backend.md):
//   "auth":     {"implementation": "local" | "rest",
//                "rest": {"apiKey", "emulator", "timeoutSeconds"}}
//   "database": {"implementation": "local" | "rest", "url", "leaderboardUrl",
//                "rest": {"timeoutSeconds", "connectTimeoutSeconds", "maxRetrySeconds"}}
class BackendServices {
public:
    BackendServices() = delete;

    static constexpr const char* kDefaultDatabaseUrl = "http://127.0.0.1:9000/main";
    static constexpr const char* kDefaultLeaderboardUrl = "http://127.0.0.1:9000/lb_{0}_{1}";

    static std::unique_ptr<AuthService> CreateAuthService(const nlohmann::json& config, const std::filesystem::path& dataDir);
    // `auth` gives the rest database its ID tokens; it must outlive the database service.
    static std::unique_ptr<DatabaseService> CreateDatabaseService(const nlohmann::json& config, const std::filesystem::path& dataDir,
                                                                  AuthService* auth);

    // Creates the process's services (once at start-up; a second call replaces them).
    static void Install(const nlohmann::json& config, const std::filesystem::path& dataDir);
    // For tests: services made elsewhere (either may be null).
    static void Install(std::unique_ptr<AuthService> auth, std::unique_ptr<DatabaseService> database);
    // Waits (bounded) for outstanding work, then destroys both (at exit).
    static void Shutdown();

    // The process's services; null before Install and after Shutdown.
    static AuthService* Auth();
    static DatabaseService* Database();

    // The URL settings (database.url, database.leaderboardUrl).
    static std::string DatabaseUrl(const nlohmann::json& config);
    static std::string LeaderboardUrlPattern(const nlohmann::json& config);
};

}  // namespace services::backend
