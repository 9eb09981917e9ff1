#include "game/accounts/AccountServices.h"

#include <chrono>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/FirebaseUserConnection.h"
#include "game/accounts/SandboxSocialService.h"
#include "game/leaderboards/RankingAccount.h"
#include "services/apple/AppleSignInService.h"
#include "services/backend/AuthService.h"
#include "services/backend/DatabaseService.h"
#include "services/backend/BackendServices.h"
#include "services/social/GraphSocialService.h"

namespace {

struct Holder {
    std::unique_ptr<services::backend::AuthService> auth;
    std::unique_ptr<services::backend::DatabaseService> database;
    std::unique_ptr<services::social::SocialService> social;
    std::unique_ptr<services::apple::AppleSignInService> apple;
};

Holder& H() {
    static Holder h;
    return h;
}

}  // namespace

void AccountServices::Install(const nlohmann::json& config, const std::filesystem::path& dataDir) {
    (void)dataDir;  // the backend's own factory keeps its files there
    Zanel::Auth::FirebaseGlobals::Configure(config);
    // Auth and database are the process's backend services
    // (services::backend::BackendServices, installed by the application).
    Install(nullptr, nullptr, CreateSocialService(config), CreateAppleService(config));
    // What the ranking screen asks of the account.
    RankingAccount::Bind({
        [] { return AccountServices::Database(); },
        [](int p, int w) { return Zanel::Auth::FirebaseUserConnection::GetDBUrl(p, w); },
        [] {
            const auto* a = Zanel::Auth::AuthSystem::Instance();
            return a && a->IsFirebaseLoggedIn() ? a->UserID() : std::string();
        },
        [] {
            const auto* c = Zanel::Auth::FirebaseUserConnection::Instance();
            return c ? c->UserName() : std::string();
        },
        [] {
            const auto* c = Zanel::Auth::FirebaseUserConnection::Instance();
            return c ? c->UserPic() : std::string();
        },
        [](int p, int w) {
            const auto* a = Zanel::Auth::AuthSystem::Instance();
            return a ? a->GetAdultScore(p, w) : 0;
        },
    });
}

void AccountServices::Install(std::unique_ptr<services::backend::AuthService> auth,
                              std::unique_ptr<services::backend::DatabaseService> database,
                              std::unique_ptr<services::social::SocialService> social,
                              std::unique_ptr<services::apple::AppleSignInService> apple) {
    Shutdown();
    Holder& h = H();
    h.auth = std::move(auth);
    h.database = std::move(database);
    h.social = std::move(social);
    h.apple = std::move(apple);
}

void AccountServices::Shutdown() {
    Holder& h = H();
    h.social.reset();
    h.apple.reset();
    h.database.reset();
    h.auth.reset();
}

services::backend::AuthService* AccountServices::Auth() {
    return H().auth ? H().auth.get() : services::backend::BackendServices::Auth();
}
services::backend::DatabaseService* AccountServices::Database() {
    return H().database ? H().database.get() : services::backend::BackendServices::Database();
}
services::social::SocialService* AccountServices::Social() { return H().social.get(); }
services::apple::AppleSignInService* AccountServices::Apple() { return H().apple.get(); }

std::unique_ptr<services::social::SocialService> AccountServices::CreateSocialService(const nlohmann::json& config) {
    const std::string kind = engine::Config::StringIn(config, "social.implementation", "sandbox");
    if (kind == "graph") {
        services::social::GraphSocialService::Settings s;
        s.appId = engine::Config::StringIn(config, "social.graph.appId", "");
        s.clientToken = engine::Config::StringIn(config, "social.graph.clientToken", "");
        s.baseUrl = engine::Config::StringIn(config, "social.graph.baseUrl", s.baseUrl);
        s.timeout = std::chrono::milliseconds(
            static_cast<long long>(engine::Config::NumberIn(config, "social.graph.timeoutSeconds", 15) * 1000));
        auto graph = std::make_unique<services::social::GraphSocialService>(s);
        SandboxSocialService::AttachDeviceCodeDialog(*graph);
        return graph;
    }
    if (kind != "sandbox") engine::Log::Warning("Unknown social service '" + kind + "'; using the sandbox");
    SandboxSocialService::Settings s;
    s.fail = engine::Config::BoolIn(config, "social.sandbox.fail", s.fail);
    return std::make_unique<SandboxSocialService>(s);
}

std::unique_ptr<services::apple::AppleSignInService> AccountServices::CreateAppleService(const nlohmann::json& config) {
    const std::string kind = engine::Config::StringIn(config, "apple.implementation", "unsupported");
    if (kind != "unsupported")
        engine::Log::Warning("Unknown Sign in with Apple service '" + kind + "'; this platform has none");
    return std::make_unique<services::apple::UnsupportedAppleSignIn>();
}
