#include <benchmark/benchmark.h>

#include "app/GameIdentity.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    // The game's fonts: without them every label measures and draws nothing.
    engine::SetAppIdentity(app::GameIdentity());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
