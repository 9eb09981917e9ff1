#pragma once
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

namespace services::backend {
class AuthService;
class DatabaseService;
}  // namespace services::backend
namespace services::social {
class SocialService;
}
namespace services::apple {
class AppleSignInService;
}

// Where the account code finds its services: the social and Apple services
// made at start-up from config.json ("social", "apple"; docs/backend.md), and
// the process's backend auth and database (services::backend::BackendServices)
// unless a test installed its own.
class AccountServices {
public:
    AccountServices() = delete;

    // Creates the social and Apple services from the configuration and reads
    // the database URL settings. Call once at start-up.
    static void Install(const nlohmann::json& config, const std::filesystem::path& dataDir);
    // For tests: services made elsewhere (a null auth or database falls back
    // to the backend's installed one).
    static void Install(std::unique_ptr<services::backend::AuthService> auth,
                        std::unique_ptr<services::backend::DatabaseService> database,
                        std::unique_ptr<services::social::SocialService> social,
                        std::unique_ptr<services::apple::AppleSignInService> apple);
    // Flushes the database (bounded) and destroys everything (at exit, tests).
    static void Shutdown();

    static services::backend::AuthService* Auth();
    static services::backend::DatabaseService* Database();
    static services::social::SocialService* Social();
    static services::apple::AppleSignInService* Apple();

    static std::unique_ptr<services::social::SocialService> CreateSocialService(const nlohmann::json& config);
    static std::unique_ptr<services::apple::AppleSignInService> CreateAppleService(const nlohmann::json& config);
};
