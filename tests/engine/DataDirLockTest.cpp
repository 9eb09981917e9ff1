/*
 * Checks that a data folder lock admits one holder at a time, can be taken again after release,
 * and reports why it failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/DataDirLock.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDirLockTest, OneHolderAtATimeAndTheFolderIsFreeAgainAfterRelease) {
    // The process id keeps test runs in parallel processes from sharing a folder.
    const fs::path dir = fs::temp_directory_path() / ("lucha-lock-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    engine::DataDirLock first, second;
    ASSERT_TRUE(first.Acquire(dir, "game.lock", error)) << error;
    EXPECT_FALSE(second.Acquire(dir, "game.lock", error));
    EXPECT_NE(error.find("already in use"), std::string::npos) << error;
    EXPECT_FALSE(second.held());

    first.Release();
    EXPECT_TRUE(second.Acquire(dir, "game.lock", error)) << error;

    error.clear();
    engine::DataDirLock elsewhere;
    // Acquire does not create missing parent folders, so this fails with a different message.
    EXPECT_FALSE(elsewhere.Acquire(dir / "missing" / "deeper", "game.lock", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
