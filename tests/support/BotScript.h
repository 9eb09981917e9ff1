#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

// Runs a bot script of the tests against the built game with a fresh data
// folder of its own and expects it to end with "ok" and status 0.
inline void ExpectBotPasses(const std::string& script) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("lucha-bot-" + fs::path(script).stem().string() + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd = std::string("/usr/bin/python3 \"") + LUCHA_SOURCE_DIR + "/" + script + "\" \"" +
                            LUCHA_BINARY + "\" \"" + dir.string() + "\" 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ok"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace testsupport
