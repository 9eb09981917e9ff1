/*
 * Exercises the process-wide configuration: lookups by dotted path, fallbacks, and environment
 * variables that take precedence over the stored JSON. The test changes the configuration, the
 * application identity and one environment variable, and puts the last two back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/AppIdentity.h"
#include "engine/core/Config.h"

TEST(Config, ReadsDottedPathsWithDefaultsAndEnvironmentOverrides) {
    engine::Config::Set(nlohmann::json::parse(R"({
        "ads": {"appKey": "from-file", "interstitialCap": 3, "enabled": true},
        "backend": {"database": {"url": "https://example.invalid"}},
        "odd": 12
    })"));
    EXPECT_EQ(engine::Config::GetString("ads.appKey"), "from-file");
    EXPECT_EQ(engine::Config::GetString("backend.database.url"), "https://example.invalid");
    EXPECT_EQ(engine::Config::GetString("backend.auth.url", "local"), "local");
    // A value of the wrong type counts as missing, so 12 is not turned into text.
    EXPECT_EQ(engine::Config::GetString("odd", "fallback"), "fallback");       // not a string
    EXPECT_EQ(engine::Config::GetString("odd.deeper", "fallback"), "fallback");  // not an object
    EXPECT_DOUBLE_EQ(engine::Config::GetNumber("ads.interstitialCap"), 3);
    EXPECT_TRUE(engine::Config::GetBool("ads.enabled"));
    EXPECT_FALSE(engine::Config::GetBool("ads.missing"));

    EXPECT_EQ(engine::Config::EnvironmentName("ads.appKey"), "LUCHA_ADS_APPKEY");
    // The variable is set after the configuration was loaded and still wins, so lookups consult
    // the environment when they are made.
    setenv("LUCHA_ADS_APPKEY", "from-env", 1);
    EXPECT_EQ(engine::Config::GetString("ads.appKey"), "from-env");
    // The prefix is the application's: the engine has none of its own.
    const engine::AppIdentity game = engine::CurrentAppIdentity();
    engine::AppIdentity other = game;
    other.environmentPrefix = "OTHER_";
    engine::SetAppIdentity(other);
    EXPECT_EQ(engine::Config::EnvironmentName("ads.appKey"), "OTHER_ADS_APPKEY");
    // The variable is still set, but the new prefix no longer leads to its name.
    EXPECT_NE(engine::Config::GetString("ads.appKey"), "from-env");
    other.environmentPrefix.clear();
    engine::SetAppIdentity(other);
    EXPECT_EQ(engine::Config::EnvironmentName("ads.appKey"), "") << "no prefix, no overrides";
    // The identity is shared by the whole process, so later tests would otherwise run with an
    // empty prefix.
    engine::SetAppIdentity(game);
    unsetenv("LUCHA_ADS_APPKEY");

    engine::Config::Set(nlohmann::json::array());  // a non-object is no configuration
    EXPECT_TRUE(engine::Config::Root().is_object());
    EXPECT_EQ(engine::Config::GetString("ads.appKey", "d"), "d");
}
