#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// A server the tests start themselves on a loopback port, in a process group
// of its own, and stop (that group only) when done.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess() { Stop(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // When a started server counts as up. Some servers (the firebase
    // emulators) open the port for a moment to see that it is free, so for
    // them a connection that is accepted proves nothing: wait for an answer.
    enum class Ready { Accepts, AnswersHttp };

    // Starts argv[0] (a path) with its output in `logFile`, in `workDir`, then
    // waits until 127.0.0.1:port is `ready`. False, with the reason in `error`,
    // when the program is missing, exits, or is not ready in time.
    bool Start(const std::vector<std::string>& argv, int port, const std::filesystem::path& workDir,
               std::chrono::milliseconds readyTimeout, std::string& error, Ready ready = Ready::Accepts);
    void Stop();
    bool Running() const { return m_Pid > 0; }
    int Port() const { return m_Port; }
    std::filesystem::path LogFile() const { return m_Log; }

    // A port nothing listens on right now.
    static int FreePort();
    static bool Accepts(int port);
    // An HTTP status line comes back for GET / within a second.
    static bool AnswersHttp(int port);

private:
    pid_t m_Pid = -1;
    int m_Port = 0;
    std::filesystem::path m_Log;
};

// The npm peers installed by scripts/setup (tests/peers/node_modules/.bin, or
// $LUCHA_PEERS_DIR/.bin when that is set).
std::filesystem::path PeerBin(const std::string& name);
// A fresh empty folder under the system's temporary folder.
std::filesystem::path FreshTempDir(const std::string& prefix);

}  // namespace testsupport
