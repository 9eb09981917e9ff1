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

// Where the account code finds its services: made once at start-up from
// config.json ("auth", "database", "social", "apple"; docs/backend.md).
class AccountServices {
public:
    AccountServices() = delete;

    // Creates every service from the configuration. Call once at start-up.
    static void Install(const nlohmann::json& config, const std::filesystem::path& dataDir);
    // For tests: services made elsewhere (any may be null).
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
