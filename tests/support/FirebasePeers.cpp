/*
 * Launches two local Firebase servers for tests, each through a PeerProcess that the caller owns,
 * and hands back a loopback base URL. Both functions pick their ports first, then let Start block
 * until the server answers HTTP. The server lives as long as that PeerProcess runs it, so the URL
 * must not outlive the object.
 */
#include "tests/support/FirebasePeers.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace testsupport {
namespace {
std::string Url(int port) { return "http://127.0.0.1:" + std::to_string(port); }
}  // namespace

std::string StartAuthEmulator(PeerProcess& process, const std::filesystem::path& dir, std::string& error) {
    const int authPort = PeerProcess::FreePort();
    const int hubPort = PeerProcess::FreePort();
    const int logPort = PeerProcess::FreePort();
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the emulator starts with dir as its working directory.
    std::ofstream(dir / "firebase.json") << nlohmann::json{{"emulators",
                                                            {{"auth", {{"port", authPort}, {"host", "127.0.0.1"}}},
                                                             {"hub", {{"port", hubPort}, {"host", "127.0.0.1"}}},
                                                             {"logging", {{"port", logPort}, {"host", "127.0.0.1"}}},
                                                             {"ui", {{"enabled", false}}},
                                                             {"singleProjectMode", true}}}}
                                                .dump();
    if (!process.Start({PeerBin("firebase").string(), "emulators:start", "--only", "auth", "--project", "demo-lucha"}, authPort,
                       dir, std::chrono::seconds(60), error, PeerProcess::Ready::AnswersHttp))
        return "";
    return Url(authPort);
}

std::string StartDatabaseServer(PeerProcess& process, const std::filesystem::path& dir, std::string& error) {
    const int port = PeerProcess::FreePort();
    // Start changes into dir in the child and puts the log there, so the folder must exist first;
    // an existing one is kept.
    std::filesystem::create_directories(dir);
    if (!process.Start({PeerBin("firebase-server").string(), "-p", std::to_string(port), "-a", "127.0.0.1", "-e"}, port, dir,
                       std::chrono::seconds(30), error, PeerProcess::Ready::AnswersHttp))
        return "";
    return Url(port);
}

}  // namespace testsupport
