#include <gtest/gtest.h>

#include "app/GameIdentity.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::SetAppIdentity(app::GameIdentity());
    // Tests assert on captured lines; echoing every one would bury failures.
    engine::Log::SetEchoToStderr(false);
    return RUN_ALL_TESTS();
}
