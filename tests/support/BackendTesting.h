#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/backend/AuthService.h"
#include "services/backend/DatabaseService.h"
#include "tests/support/PeerProcess.h"

namespace testsupport {

// Blocking forms of the asynchronous calls, for tests.
services::backend::DatabaseRead ReadNow(services::backend::DatabaseInstance& db, const std::string& path,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
services::backend::TransactionOutcome TransactNow(services::backend::DatabaseInstance& db, const std::string& path,
                                                  services::backend::DatabaseInstance::TransactionHandler handler,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(60));
// Runs the main-thread queue until the sign-in answers.
services::backend::AuthResult SignInNow(const std::function<void(services::backend::AuthService::Callback)>& start,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(20));

// tests/backend/etag_server.py on a free loopback port.
class EtagServer {
public:
    // Fails the calling test with a clear message when it cannot start.
    bool Start(int port = 0);
    void Stop() { m_Process.Stop(); }
    int Port() const { return m_Port; }
    std::string Url(const std::string& prefix = "main") const;
    void SetMode(const std::string& mode);
    nlohmann::json Requests();
    // The whole tree, read directly.
    nlohmann::json Value(const std::string& path);

private:
    PeerProcess m_Process;
    std::filesystem::path m_Dir;
    int m_Port = 0;
};

// An HTTP call straight to a loopback test server, bypassing the clients.
nlohmann::json RawRequest(const std::string& method, const std::string& url, const std::string& body = "");

}  // namespace testsupport
