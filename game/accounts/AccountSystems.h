#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace Zanel::Auth {

// Start-up of the accounts: the services from the configuration, the
// persistent controllers (AuthSystem, the three sign-in controllers, the
// cloud connection) and the driver's section. Call once, in the first scene.
void InstallAccountSystems(const nlohmann::json& config, const std::filesystem::path& dataDir);
// Creates the persistent controllers only (the services installed already).
void CreateAccountControllers();

}  // namespace Zanel::Auth
