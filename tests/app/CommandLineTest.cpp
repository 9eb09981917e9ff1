/*
 * Checks the command line parser through its return value alone, without starting the game. The
 * result carries an error text and the options; an empty error means the arguments were accepted.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLine, ParsesEveryOption) {
    // The lone dash after --script must be taken as that option's value, not as an option.
    auto r = ParseCommandLine({"--headless", "--seed", "42", "--data-dir", "/tmp/d", "--scene", "Gameplay", "--script", "-",
                               "--screenshot", "out.png", "--seconds", "2.5", "--size", "720x1280", "--assets", "a",
                               "--config", "c.json", "--fullscreen", "--verbose"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scene, "Gameplay");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.screenshot, "out.png");
    // The number is optional, so it is dereferenced here; the missing seed in the last test uses
    // the same idea to tell no seed from seed 0.
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.configFile, "c.json");
    EXPECT_TRUE(o.verbose);
}

TEST(CommandLine, RejectsBadInputWithAClearReason) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Partial matches are refused too: 12abc starts with a valid number, and 0x0 has the right
    // shape but no area.
    const Case cases[] = {
        {{"--seed"}, "needs a value"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--seconds", "soon"}, "--seconds needs a number"},
        {{"--seconds", "-1"}, "--seconds needs a number"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x0"}, "--size needs WIDTHxHEIGHT"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args.front() << " gave: " << r.error;
    }
}

TEST(CommandLine, WindowedIsTheDefault) {
    auto r = ParseCommandLine({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.seed.has_value());
}
