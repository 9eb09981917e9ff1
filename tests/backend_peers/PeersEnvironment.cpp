#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/backend_peers/Peers.h"
#include "tests/support/PeerProcess.h"

namespace testsupport {
namespace {

struct State {
    PeerProcess auth;
    PeerProcess database;
    std::filesystem::path dir;
    std::string authUrl, databaseUrl, authError, databaseError;
};

State& S() {
    static State s;
    return s;
}

class PeersEnvironment : public testing::Environment {
public:
    void SetUp() override {
        State& s = S();
        s.dir = FreshTempDir("backend-peers");
        // Every port of the emulator is chosen here: another emulator (the
        // accounts tests') may run at the same time, and both would want the
        // default hub.
        const int authPort = PeerProcess::FreePort();
        const int hubPort = PeerProcess::FreePort();
        const int logPort = PeerProcess::FreePort();
        std::ofstream(s.dir / "firebase.json") << nlohmann::json{{"emulators",
                                                                  {{"auth", {{"port", authPort}, {"host", "127.0.0.1"}}},
                                                                   {"hub", {{"port", hubPort}, {"host", "127.0.0.1"}}},
                                                                   {"logging", {{"port", logPort}, {"host", "127.0.0.1"}}},
                                                                   {"ui", {{"enabled", false}}},
                                                                   {"singleProjectMode", true}}}}
                                                      .dump();
        if (s.auth.Start({PeerBin("firebase").string(), "emulators:start", "--only", "auth", "--project", "demo-lucha"}, authPort, s.dir,
                         std::chrono::seconds(60), s.authError, PeerProcess::Ready::AnswersHttp))
            s.authUrl = "http://127.0.0.1:" + std::to_string(authPort);
        const int dbPort = PeerProcess::FreePort();
        std::filesystem::create_directories(s.dir / "db");
        if (s.database.Start({PeerBin("firebase-server").string(), "-p", std::to_string(dbPort), "-a", "127.0.0.1", "-e"}, dbPort,
                             s.dir / "db", std::chrono::seconds(30), s.databaseError, PeerProcess::Ready::AnswersHttp))
            s.databaseUrl = "http://127.0.0.1:" + std::to_string(dbPort);
    }
    void TearDown() override {
        State& s = S();
        s.auth.Stop();
        s.database.Stop();
        std::error_code ec;
        std::filesystem::remove_all(s.dir, ec);
    }
};

[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new PeersEnvironment);

}  // namespace

std::string Peers::AuthEmulator() {
    if (S().authUrl.empty()) ADD_FAILURE() << "the auth emulator (firebase-tools) is not running: " << S().authError;
    return S().authUrl;
}

std::string Peers::DatabaseServer() {
    if (S().databaseUrl.empty()) ADD_FAILURE() << "firebase-server is not running: " << S().databaseError;
    return S().databaseUrl;
}

}  // namespace testsupport
