#pragma once
#include <string>

namespace testsupport {

// The npm peers of this binary, started once by its gtest environment.
// Each answer is "" (and the test fails with the reason) when the peer is missing.
class Peers {
public:
    // http://127.0.0.1:PORT of the auth emulator.
    static std::string AuthEmulator();
    // http://127.0.0.1:PORT of firebase-server.
    static std::string DatabaseServer();
};

}  // namespace testsupport
