/*
 * Checks that LevelManager logs a press of P once, however many fixed steps share the frame, and
 * that the press leaves the level unpaused.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/board/LevelManager.h"

TEST(LevelManagerPauseKey, LogsOncePerPressAndPausesNothing) {
    engine::Runtime runtime;
    engine::Input::Reset();
    runtime.Frame(1.0f / 60);
    LevelManager level;
    // Debug lines are off by default, so without this scope the capture would stay empty.
    engine::DebugLogScope debug;
    engine::LogCapture log;

    engine::Input::QueueKey(engine::KeyCode::P, true);
    engine::Input::BeginFrame();
    level.FixedUpdate();
    level.FixedUpdate();  // a second fixed step of the same frame
    EXPECT_EQ(log.Count("PAUSE"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "PAUSE"));
    EXPECT_FALSE(level.m_Paused);

    runtime.Frame(1.0f / 60);
    engine::Input::BeginFrame();  // still held: no new press
    level.FixedUpdate();
    EXPECT_EQ(log.Count("PAUSE"), 1);
    engine::Input::Reset();
}
