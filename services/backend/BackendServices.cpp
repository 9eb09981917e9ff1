#include "services/backend/BackendServices.h"

#include <mutex>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "services/backend/LocalAuthService.h"
#include "services/backend/LocalDatabaseService.h"
#include "services/backend/RestAuthService.h"
#include "services/backend/RestDatabaseService.h"

namespace services::backend {
namespace {

struct Holder {
    std::mutex mutex;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<DatabaseService> database;
};

Holder& TheHolder() {
    static Holder h;
    return h;
}

std::chrono::milliseconds Seconds(const nlohmann::json& config, std::string_view path, double fallback) {
    double s = engine::Config::NumberIn(config, path, fallback);
    if (!(s > 0) || s > 600) s = fallback;
    return std::chrono::milliseconds(static_cast<long long>(s * 1000));
}

}  // namespace

std::unique_ptr<AuthService> BackendServices::CreateAuthService(const nlohmann::json& config, const std::filesystem::path& dataDir) {
    const std::string kind = engine::Config::StringIn(config, "auth.implementation", "local");
    if (kind == "rest") {
        RestAuthSettings s;
        s.dataDir = dataDir;
        s.apiKey = engine::Config::StringIn(config, "auth.rest.apiKey", "");
        s.emulator = engine::Config::StringIn(config, "auth.rest.emulator", "");
        s.timeout = Seconds(config, "auth.rest.timeoutSeconds", 15);
        engine::Log::Info(std::string("Auth service: rest") + (s.emulator.empty() ? "" : " (emulator " + s.emulator + ")"));
        return std::make_unique<RestAuthService>(s);
    }
    if (kind != "local") engine::Log::Warning("Unknown auth service '" + kind + "'; using the local accounts");
    return std::make_unique<LocalAuthService>(dataDir);
}

std::unique_ptr<DatabaseService> BackendServices::CreateDatabaseService(const nlohmann::json& config, const std::filesystem::path& dataDir,
                                                                        AuthService* auth) {
    const std::string kind = engine::Config::StringIn(config, "database.implementation", "local");
    if (kind == "rest") {
        RestDatabaseSettings s;
        s.dataDir = dataDir;
        s.timeout = Seconds(config, "database.rest.timeoutSeconds", 15);
        s.connectTimeout = Seconds(config, "database.rest.connectTimeoutSeconds", 5);
        s.maxRetryDelay = Seconds(config, "database.rest.maxRetrySeconds", 30);
        engine::Log::Info("Database service: rest");
        return std::make_unique<RestDatabaseService>(s, auth);
    }
    if (kind != "local") engine::Log::Warning("Unknown database service '" + kind + "'; using the local cloud store");
    return std::make_unique<LocalDatabaseService>(dataDir);
}

void BackendServices::Install(const nlohmann::json& config, const std::filesystem::path& dataDir) {
    auto auth = CreateAuthService(config, dataDir);
    auto database = CreateDatabaseService(config, dataDir, auth.get());
    Install(std::move(auth), std::move(database));
}

void BackendServices::Install(std::unique_ptr<AuthService> auth, std::unique_ptr<DatabaseService> database) {
    Shutdown();
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    h.auth = std::move(auth);
    h.database = std::move(database);
}

void BackendServices::Shutdown() {
    Holder& h = TheHolder();
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<DatabaseService> database;
    {
        std::lock_guard lock(h.mutex);
        auth = std::move(h.auth);
        database = std::move(h.database);
    }
    database.reset();  // it uses the auth service until it is gone
    auth.reset();
}

AuthService* BackendServices::Auth() {
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    return h.auth.get();
}

DatabaseService* BackendServices::Database() {
    Holder& h = TheHolder();
    std::lock_guard lock(h.mutex);
    return h.database.get();
}

std::string BackendServices::DatabaseUrl(const nlohmann::json& config) {
    return engine::Config::StringIn(config, "database.url", kDefaultDatabaseUrl);
}

std::string BackendServices::LeaderboardUrlPattern(const nlohmann::json& config) {
    return engine::Config::StringIn(config, "database.leaderboardUrl", kDefaultLeaderboardUrl);
}

}  // namespace services::backend
