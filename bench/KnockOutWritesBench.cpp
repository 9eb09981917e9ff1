#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SaveHelper.h"
#include "services/analytics/AnalyticsService.h"

using engine::PlayerPrefs;

namespace {

// What the main thread pays in the fixed step of a knock-out: the six
// preference writes of a won round and its two analytics events, on a real
// file, then the frame's end. Wall time, as the frame sees it.
void BM_KnockOutFrameWrites(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("lucha-ko-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    PlayerPrefs::Open(dir / PlayerPrefs::kFileName);
    services::analytics::JsonLinesAnalytics analytics(dir / services::analytics::kEventLogFile);
    std::int32_t round = 0;
    for (auto _ : state) {
        ++round;  // new values each time: no write is skipped as unchanged
        SaveHelper::SetRoundProgress(1, 0, round);
        SaveHelper::SetInt(SaveHelper::SaveKeys::COLOR_HIGHSCORE, 0, round);
        SaveHelper::SetInt(SaveHelper::SaveKeys::OVERALL_HIGHSCORE, round);
        SaveHelper::SetScore(0, 1, round * 10);
        SaveHelper::SetInt(SaveHelper::SaveKeys::STORE_POINTS, round);
        SaveHelper::SetInt(SaveHelper::SaveKeys::ROUND_PROGRESS, 0, round);
        analytics.LogEvent("Completed_Round", services::analytics::Parameter{"RoundID", std::int64_t{round}});
        analytics.LogEvent("Completed_World", services::analytics::Parameter{"WorldID", std::int64_t{1}});
        PlayerPrefs::Commit();  // what Runtime::Frame does at its end
    }
    state.SetItemsProcessed(state.iterations());
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_KnockOutFrameWrites)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
