#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace leaderboards_test {
namespace {

// The npm peers (tests/peers/node_modules, or $LUCHA_PEERS_DIR).
std::filesystem::path PeersDir() {
    if (const char* dir = std::getenv("LUCHA_PEERS_DIR"); dir && *dir) return dir;
    return std::filesystem::path(LUCHA_SOURCE_DIR) / "tests/peers/node_modules";
}

// The access rules of docs/backend, checked by targaryen through the table
// of tests/leaderboards/rules/rules_test.js (the game's own writes allowed;
// other users' records, a sixth board entry, a number for the list and
// unauthenticated writes refused).
TEST(BackendRules, TheRulesLetThePlayerWriteOnlyWhatTheGameWrites) {
    const std::filesystem::path targaryen = PeersDir() / "targaryen";
    ASSERT_TRUE(std::filesystem::exists(targaryen / "package.json"))
        << "targaryen is missing at " << targaryen << ": run scripts/setup (npm ci in tests/peers)";
    ASSERT_EQ(std::system("node --version > /dev/null 2>&1"), 0) << "node is not on PATH: run scripts/setup";
    const std::string src = LUCHA_SOURCE_DIR;
    const std::string command = "node '" + src + "/tests/leaderboards/rules/rules_test.js' '" + src + "/docs/backend' '" +
                                targaryen.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
}

}  // namespace
}  // namespace leaderboards_test
