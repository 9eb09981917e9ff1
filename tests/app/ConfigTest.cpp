/*
 * Covers the configuration in two parts: reading values by dotted path, and loading the file they
 * come from. The first test sets a configuration directly and shows that a wrong type or a missing
 * step gives the default, while an environment variable wins over the stored value. The second
 * writes broken files and checks that each gives an empty object and one log line with the
 * position. Configuration, application identity and environment are shared by the whole process,
 * so the first test puts the last two back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/AppIdentity.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"

TEST(Config, ReadsDottedPathsWithDefaultsAndEnvironmentOverrides) {
    engine::Config::Set(nlohmann::json::parse(R"({
        "ads": {"appKey": "from-file", "interstitialCap": 3, "enabled": true},
        "backend": {"database": {"url": "https://example.invalid"}},
        "odd": 12
    })"));
    EXPECT_EQ(engine::Config::GetString("ads.appKey"), "from-file");
    EXPECT_EQ(engine::Config::GetString("backend.database.url"), "https://example.invalid");
    EXPECT_EQ(engine::Config::GetString("backend.auth.url", "local"), "local");
    EXPECT_EQ(engine::Config::GetString("odd", "fallback"), "fallback");       // not a string
    EXPECT_EQ(engine::Config::GetString("odd.deeper", "fallback"), "fallback");  // not an object
    EXPECT_DOUBLE_EQ(engine::Config::GetNumber("ads.interstitialCap"), 3);
    EXPECT_TRUE(engine::Config::GetBool("ads.enabled"));
    EXPECT_FALSE(engine::Config::GetBool("ads.missing"));

    // The name is the prefix followed by the path in capitals with the dot turned into an
    // underscore: LUCHA_ plus ADS_APPKEY.
    EXPECT_EQ(engine::Config::EnvironmentName("ads.appKey"), "LUCHA_ADS_APPKEY");
    // Set after the configuration was, and still seen by the next read, so the variable is looked
    // up later than Config::Set.
    setenv("LUCHA_ADS_APPKEY", "from-env", 1);
    EXPECT_EQ(engine::Config::GetString("ads.appKey"), "from-env");
    // The prefix is the application's: the engine has none of its own.
    const engine::AppIdentity game = engine::CurrentAppIdentity();
    engine::AppIdentity other = game;
    other.environmentPrefix = "OTHER_";
    engine::SetAppIdentity(other);
    EXPECT_EQ(engine::Config::EnvironmentName("ads.appKey"), "OTHER_ADS_APPKEY");
    // LUCHA_ADS_APPKEY is still set at this point, but under the new prefix it is no longer the
    // name that is looked up.
    EXPECT_NE(engine::Config::GetString("ads.appKey"), "from-env");
    other.environmentPrefix.clear();
    engine::SetAppIdentity(other);
    EXPECT_EQ(engine::Config::EnvironmentName("ads.appKey"), "") << "no prefix, no overrides";
    engine::SetAppIdentity(game);
    // Has to come before the last check of this test, where the variable would otherwise win over
    // the default "d".
    unsetenv("LUCHA_ADS_APPKEY");

    engine::Config::Set(nlohmann::json::array());  // a non-object is no configuration
    EXPECT_TRUE(engine::Config::Root().is_object());
    EXPECT_EQ(engine::Config::GetString("ads.appKey", "d"), "d");
}

TEST(Config, AFileThatIsNotAJsonObjectGivesTheDefaultsAndOneErrorNamingThePlace) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("lucha-config-" + std::to_string(getpid()) + ".json");
    struct Case {
        const char* text;
        const char* place;  // in the one error line
    };
    // Columns count from 1 and point at the character the parser stopped on. In the first text the
    // comma after the key's value is column 32 and the unexpected closing brace is column 33. In
    // the last, "trailing" starts at column 10 and reads like the word true for two letters, so
    // the error falls on the "a" at column 12.
    const Case cases[] = {
        {"{\"ads\": {\"appKey\": \"secret-key\",}\n}", "line 1, column 33"},
        {"{\n  \"a\": 1,\n  \"b\": \n}", "line 4, column 1"},
        {"", "line 1, column 1"},
        {"[1, 2]", "a JSON array, not an object"},
        {"{\"a\": 1} trailing", "line 1, column 12"},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::trunc) << c.text;
        // Made anew in each round, so the count of one line below belongs to this case alone.
        engine::LogCapture log;
        const nlohmann::json config = engine::Config::Load(file, false);
        EXPECT_EQ(config, nlohmann::json::object()) << c.text;
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.place), std::string::npos) << lines[0].text;
        // The first case carries this value in its text, so an error message that quoted its input
        // would be caught here.
        EXPECT_EQ(lines[0].text.find("secret-key"), std::string::npos) << "a value reached the log";
    }
    std::ofstream(file, std::ios::trunc) << R"({"ads": {"appKey": "k"}})";
    // One capture spans the loads that follow: a good file and a missing default one must leave it
    // empty, then the missing file loaded with true adds the single line. The second argument
    // tells whether the file was asked for.
    engine::LogCapture quiet;
    EXPECT_EQ(engine::Config::Load(file, true)["ads"]["appKey"], "k");
    fs::remove(file);
    EXPECT_EQ(engine::Config::Load(file, false), nlohmann::json::object());
    EXPECT_TRUE(quiet.Lines().empty()) << "a missing default file is no error";
    EXPECT_EQ(engine::Config::Load(file, true), nlohmann::json::object());
    EXPECT_EQ(quiet.Lines().size(), 1u) << "a missing file that was asked for is";
}
