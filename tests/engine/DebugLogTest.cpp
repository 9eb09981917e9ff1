/*
 * Checks that debug logging is off by default, costs nothing while off, and is switched on only
 * for the lifetime of a scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

// Counts its calls, which reveals whether the macro evaluated its argument at all.
std::string Built(int& builds) {
    ++builds;
    return "diagnostic " + std::to_string(builds);
}

TEST(DebugLogTest, OffByDefaultItBuildsNothingAndOnItWritesAtDebugLevel) {
    ASSERT_FALSE(engine::Log::DebugEnabled()) << "debug lines are off unless asked for";
    engine::LogCapture cap;
    int builds = 0;
    ENGINE_LOG_DEBUG(Built(builds));
    EXPECT_EQ(builds, 0) << "the text is not even built";
    EXPECT_TRUE(cap.Lines().empty());
    {
        engine::DebugLogScope on;
        ENGINE_LOG_DEBUG(Built(builds));
        EXPECT_EQ(builds, 1);
        ASSERT_EQ(cap.Lines().size(), 1u);
        EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Debug);
        EXPECT_EQ(cap.Lines()[0].text, "diagnostic 1");
        EXPECT_STREQ(engine::ToString(engine::LogLevel::Debug), "debug");
    }
    EXPECT_FALSE(engine::Log::DebugEnabled()) << "the scope puts it back";
    // After the scope the count stays at 1, so the argument is skipped again.
    ENGINE_LOG_DEBUG(Built(builds));
    EXPECT_EQ(builds, 1);
}

}  // namespace
