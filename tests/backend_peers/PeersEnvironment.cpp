#include <gtest/gtest.h>

#include "tests/backend_peers/Peers.h"
#include "tests/support/FirebasePeers.h"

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
        s.authUrl = StartAuthEmulator(s.auth, s.dir, s.authError);
        s.databaseUrl = StartDatabaseServer(s.database, s.dir / "db", s.databaseError);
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
