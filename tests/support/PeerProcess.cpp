/*
 * Runs external test servers as child processes and probes them over loopback TCP. Start forks and
 * execs the program, then polls it until a probe succeeds, the child exits or the deadline passes.
 * m_Pid carries the state between calls: it is positive only while there is a child still to be
 * reaped, and Stop sets it back to -1. The free functions at the end give the paths for the
 * programs and their working folders.
 */
#include "tests/support/PeerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int PeerProcess::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port at bind, and getsockname then reads which one it
    // was. If either call fails, the result stays 0.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

namespace {
// Connects `fd` to 127.0.0.1:port.
bool ConnectLoopback(int fd, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}
}  // namespace

bool PeerProcess::Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool ok = ConnectLoopback(fd, port);
    ::close(fd);
    return ok;
}

bool PeerProcess::AnswersHttp(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Without these limits a server that accepts but never replies would block recv, and Start
    // would never get to check its deadline.
    const timeval second{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
    bool ok = false;
    if (ConnectLoopback(fd, port)) {
        const std::string request = "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char head[5] = {};
            size_t got = 0;
            // TCP may deliver the five bytes in pieces: "HT" then "TP/" takes got from 0 to 2 to
            // 5. A closed connection gives 0 and a timeout -1; both end the loop short, and the
            // length check below rejects it.
            while (got < sizeof head) {
                const ssize_t n = ::recv(fd, head + got, sizeof head - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            ok = got == sizeof head && std::memcmp(head, "HTTP/", sizeof head) == 0;
        }
    }
    ::close(fd);
    return ok;
}

bool PeerProcess::Start(const std::vector<std::string>& argv, int port, const std::filesystem::path& workDir,
                        std::chrono::milliseconds readyTimeout, std::string& error, Ready ready) {
    // One object holds one child at a time, so an earlier server is stopped before m_Pid is
    // overwritten.
    Stop();
    std::error_code ec;
    if (argv.empty() || !std::filesystem::exists(argv[0], ec)) {
        error = "test peer missing: " + (argv.empty() ? std::string("(none)") : argv[0]) + " (run scripts/setup)";
        return false;
    }
    m_Port = port;
    m_Log = workDir / "peer.log";
    // Built before the fork, because the child of a threaded process should not allocate. The
    // pointers borrow argv's strings, and execv needs the null at the end.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        return false;
    }
    // Parent and child both call setpgid, so the group exists whichever of them runs first, and
    // Stop can signal it by negative pid.
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::chdir(workDir.c_str()) != 0) _exit(126);
        const int fd = ::open(m_Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        ::execv(args[0], args.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    ::setpgid(pid, pid);
    m_Pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + readyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            // waitpid has reaped the child, so its pid may be reused; forgetting it keeps Stop
            // from signalling a stranger.
            m_Pid = -1;
            error = argv[0] + " exited before it listened on port " + std::to_string(port) + "; see " + m_Log.string();
            return false;
        }
        if (ready == Ready::AnswersHttp ? AnswersHttp(port) : Accepts(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = argv[0] + " was not ready on port " + std::to_string(port) + " in time; see " + m_Log.string();
    Stop();
    return false;
}

void PeerProcess::Stop() {
    // Makes repeated calls harmless. With -1 the negated value would be process 1, and with 0 the
    // tests' own group.
    if (m_Pid <= 0) return;
    ::kill(-m_Pid, SIGTERM);
    // Up to 100 polls 20 ms apart give the server about two seconds to end on SIGTERM before
    // SIGKILL.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            m_Pid = -1;
            // Children it left behind in its group.
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-m_Pid, SIGKILL);
    int status = 0;
    ::waitpid(m_Pid, &status, 0);
    m_Pid = -1;
}

std::filesystem::path PeerBin(const std::string& name) {
    // An empty variable counts as unset. The path is not checked here; Start reports a missing
    // program.
    if (const char* dir = std::getenv("LUCHA_PEERS_DIR"); dir && *dir) return std::filesystem::path(dir) / ".bin" / name;
    return std::filesystem::path(LUCHA_SOURCE_DIR) / "tests" / "peers" / "node_modules" / ".bin" / name;
}

std::filesystem::path FreshTempDir(const std::string& prefix) {
    std::random_device rd;
    // The pid keeps test binaries running at the same time apart, and the random number separates
    // calls within one process.
    const auto dir = std::filesystem::temp_directory_path() /
                     (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testsupport
