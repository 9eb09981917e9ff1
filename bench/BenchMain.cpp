#include <benchmark/benchmark.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
