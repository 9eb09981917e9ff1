#include "game/accounts/AccountSystems.h"

#include "engine/core/GameObject.h"
#include "game/accounts/AccountServices.h"
#include "game/accounts/AccountsAutomation.h"
#include "game/accounts/AppleAuthController.h"
#include "game/accounts/AuthSystem.h"
#include "game/accounts/FacebookAuthController.h"
#include "game/accounts/FirebaseAuthController.h"
#include "game/accounts/FirebaseUserConnection.h"

namespace Zanel::Auth {

void CreateAccountControllers() {
    auto make = [](const char* name, auto tag) {
        using T = typename decltype(tag)::type;
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<T>();
        engine::DontDestroyOnLoad(go);
    };
    if (!FirebaseAuthController::Instance()) make("FirebaseAuthController", std::type_identity<FirebaseAuthController>{});
    if (!FacebookAuthController::Instance()) make("FacebookAuthController", std::type_identity<FacebookAuthController>{});
    if (!AppleAuthController::Instance()) make("AppleAuthController", std::type_identity<AppleAuthController>{});
    if (!FirebaseUserConnection::Instance()) make("FirebaseUserConnection", std::type_identity<FirebaseUserConnection>{});
    if (!AuthSystem::Instance()) make("AuthSystem", std::type_identity<AuthSystem>{});
}

void InstallAccountSystems(const nlohmann::json& config, const std::filesystem::path& dataDir) {
    AccountServices::Install(config, dataDir);
    CreateAccountControllers();
    AccountsAutomation::Register();
}

}  // namespace Zanel::Auth
