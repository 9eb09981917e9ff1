#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The bot script (tests/accounts/adult_fight_bot.py) plays an adult's fights
// through the driver of the real game and checks the cloud record.
TEST(AdultFight, AWonFightRaisesTheCloudRecordAndNeverLowersIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lucha-adult-fight-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd = std::string("/usr/bin/python3 \"") + LUCHA_SOURCE_DIR + "/tests/accounts/adult_fight_bot.py\" \"" +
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

}  // namespace
