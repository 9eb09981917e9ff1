#pragma once
#include <memory>

#include "services/backend/LocalDatabaseService.h"
#include "services/backend/MemoryDatabaseService.h"
#include "services/backend/RestDatabaseService.h"
#include "tests/support/BackendTesting.h"
#include "tests/support/DatabaseHarness.h"

namespace testsupport {

// Settings that make failures and retries quick in tests.
inline services::backend::RestDatabaseSettings FastRestSettings(const std::filesystem::path& dir) {
    services::backend::RestDatabaseSettings s;
    s.dataDir = dir;
    s.connectTimeout = std::chrono::milliseconds(500);
    s.timeout = std::chrono::milliseconds(1500);
    s.firstRetryDelay = std::chrono::milliseconds(50);
    s.maxRetryDelay = std::chrono::milliseconds(200);
    s.unauthorizedRetries = 1;
    return s;
}

class MemoryHarness : public DatabaseHarness {
public:
    services::backend::DatabaseService& Service() override { return m_Service; }
    std::string Url(const std::string& prefix) override { return "http://127.0.0.1:9/" + prefix; }

private:
    services::backend::MemoryDatabaseService m_Service;
};

// The other client is a second service on the same data folder, as another
// process of the same player would open it.
class LocalHarness : public DatabaseHarness {
public:
    LocalHarness() : m_Dir(FreshTempDir("local-db")) {
        Restart();
        m_Other = std::make_unique<services::backend::LocalDatabaseService>(m_Dir);
    }
    ~LocalHarness() override {
        m_Service.reset();
        m_Other.reset();
        std::filesystem::remove_all(m_Dir);
    }
    services::backend::DatabaseService& Service() override { return *m_Service; }
    services::backend::DatabaseService& OtherClient() override { return *m_Other; }
    std::string Url(const std::string& prefix) override { return "https://lucha-test.example/" + prefix; }
    bool Restart() override {
        m_Service.reset();
        m_Service = std::make_unique<services::backend::LocalDatabaseService>(m_Dir);
        return true;
    }

private:
    std::filesystem::path m_Dir;
    std::unique_ptr<services::backend::LocalDatabaseService> m_Service;
    std::unique_ptr<services::backend::LocalDatabaseService> m_Other;
};

// Two rest clients (separate outboxes, as two devices) of one server.
class RestHarness : public DatabaseHarness {
public:
    explicit RestHarness(std::string serverUrl, std::string prefix = "")
        : m_Server(std::move(serverUrl)), m_Prefix(std::move(prefix)), m_Dir(FreshTempDir("rest-db")) {
        std::filesystem::create_directories(m_Dir / "a");
        std::filesystem::create_directories(m_Dir / "b");
        m_Other = std::make_unique<services::backend::RestDatabaseService>(FastRestSettings(m_Dir / "b"), nullptr);
        Restart();
    }
    ~RestHarness() override {
        m_Service.reset();
        m_Other.reset();
        std::filesystem::remove_all(m_Dir);
    }
    services::backend::DatabaseService& Service() override { return *m_Service; }
    services::backend::DatabaseService& OtherClient() override { return *m_Other; }
    std::string Url(const std::string& prefix) override { return m_Server + "/" + m_Prefix + prefix; }
    bool Restart() override {
        if (m_Service) m_Service->WaitUntilSent(std::chrono::seconds(10));
        m_Service.reset();
        m_Service = std::make_unique<services::backend::RestDatabaseService>(FastRestSettings(m_Dir / "a"), nullptr);
        return true;
    }
    void Settle() override {
        m_Service->WaitUntilSent(std::chrono::seconds(10));
        m_Other->WaitUntilSent(std::chrono::seconds(10));
    }
    services::backend::RestDatabaseService& Rest() { return *m_Service; }

private:
    std::string m_Server;
    std::string m_Prefix;
    std::filesystem::path m_Dir;
    std::unique_ptr<services::backend::RestDatabaseService> m_Other;
    std::unique_ptr<services::backend::RestDatabaseService> m_Service;
};

// The rest client against the conditional-write test server, started for it.
class EtagRestHarness : public RestHarness {
public:
    static std::unique_ptr<DatabaseHarness> Make() {
        auto server = std::make_unique<EtagServer>();
        if (!server->Start()) return nullptr;
        const std::string url = server->Url("");
        return std::unique_ptr<DatabaseHarness>(new EtagRestHarness(std::move(server), url));
    }

private:
    EtagRestHarness(std::unique_ptr<EtagServer> server, const std::string& url) : RestHarness(url), m_ServerProcess(std::move(server)) {}
    std::unique_ptr<EtagServer> m_ServerProcess;
};

}  // namespace testsupport
