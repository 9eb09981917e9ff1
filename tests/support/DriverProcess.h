// The game as a child process with its driver on a pair of pipes, for tests
// that play, quit or kill the real binary.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

class DriverProcess {
public:
    // Without a scene the game starts where a player's does: the start-up flow.
    explicit DriverProcess(const std::filesystem::path& dataDir, const char* scene = "Gameplay", int seed = 2) {
        const std::string seedText = std::to_string(seed);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            close(in[1]);
            close(out[0]);
            const std::string data = dataDir.string();
            if (scene)
                execl(LUCHA_BINARY, LUCHA_BINARY, "--headless", "--seed", seedText.c_str(), "--data-dir", data.c_str(),
                      "--assets", LUCHA_ASSET_DIR, "--scene", scene, "--script", "-", static_cast<char*>(nullptr));
            else
                execl(LUCHA_BINARY, LUCHA_BINARY, "--headless", "--seed", seedText.c_str(), "--data-dir", data.c_str(),
                      "--assets", LUCHA_ASSET_DIR, "--script", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_In = fdopen(in[1], "w");
        m_Out = fdopen(out[0], "r");
    }
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;
    ~DriverProcess() { Close(); }

    bool ok() const { return m_In && m_Out && m_Pid > 0; }

    nlohmann::json Send(const nlohmann::json& command) {
        const std::string line = command.dump() + "\n";
        std::fputs(line.c_str(), m_In);
        std::fflush(m_In);
        std::string answer;
        for (int c; (c = std::fgetc(m_Out)) != EOF && c != '\n';) answer.push_back(static_cast<char>(c));
        return nlohmann::json::parse(answer, nullptr, false);
    }
    nlohmann::json State() { return Send({{"cmd", "state"}})["state"]; }

    // Quits the game; its exit status (0 when it ended cleanly, sanitizers included).
    int Close() {
        if (m_In && m_Out) Send({{"cmd", "quit"}});  // its answer read before the pipe closes
        ClosePipes();
        int status = -1;
        if (m_Pid > 0 && waitpid(m_Pid, &status, 0) == m_Pid) {
            m_Pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return -1;
    }

    // SIGKILL; true when the game was still running when it landed.
    bool Kill() {
        if (m_Pid <= 0) return false;
        ::kill(m_Pid, SIGKILL);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        ClosePipes();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    void ClosePipes() {
        if (m_In) std::fclose(m_In);
        if (m_Out) std::fclose(m_Out);
        m_In = m_Out = nullptr;
    }

    pid_t m_Pid = -1;
    FILE* m_In = nullptr;
    FILE* m_Out = nullptr;
};

}  // namespace testsupport
