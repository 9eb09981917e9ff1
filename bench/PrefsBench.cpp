#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SaveHelper.h"

using engine::PlayerPrefs;

namespace {

// A real file on the working disk, so the durable write pays its real sync.
class BenchStore {
public:
    BenchStore() {
        m_Dir = std::filesystem::temp_directory_path() / ("lucha-prefs-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        PlayerPrefs::Open(m_Dir / PlayerPrefs::kFileName);
        for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("filler" + std::to_string(i), i);
    }
    ~BenchStore() {
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

private:
    std::filesystem::path m_Dir;
};

void BM_PrefsGetIntCached(benchmark::State& state) {
    BenchStore store;
    PlayerPrefs::SetInt("Round_Progress_Campaign_31", 7);
    bench::AllocationScope allocs;
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum += PlayerPrefs::GetInt("Round_Progress_Campaign_31");
        benchmark::DoNotOptimize(sum);
    }
    bench::ReportAllocations(state, allocs, "allocs/op");
}
BENCHMARK(BM_PrefsGetIntCached);

// Builds the indexed key on the stack, then the cached read.
void BM_SaveHelperGetIndexed(benchmark::State& state) {
    BenchStore store;
    SaveHelper::SetRoundProgress(3, 1, 7);
    bench::AllocationScope allocs;
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum += SaveHelper::GetRoundProgress(3, 1);
        benchmark::DoNotOptimize(sum);
    }
    bench::ReportAllocations(state, allocs, "allocs/op");
}
BENCHMARK(BM_SaveHelperGetIndexed);

// A write acknowledged on disk: one committed, synced transaction per call,
// as the driver's prefs_set pays it.
void BM_PrefsSetIntDurable(benchmark::State& state) {
    BenchStore store;
    std::int32_t value = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("StorePoints", ++value);  // a new value each time: no skipped write
        PlayerPrefs::Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetIntDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a gameplay write costs its caller: the cache and a mark for the writer.
void BM_PrefsSetIntQueued(benchmark::State& state) {
    BenchStore store;
    std::int32_t value = 0;
    for (auto _ : state) PlayerPrefs::SetInt("StorePoints", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetIntQueued);

}  // namespace
