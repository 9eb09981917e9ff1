#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/backend/JsonTree.h"
#include "services/backend/LocalDatabaseService.h"
#include "services/backend/OutgoingQueue.h"

namespace {

std::filesystem::path BenchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A profile write into a main instance already holding `range(0)` players:
// the local store saves the instance's whole tree durably on every write.
void BM_LocalDatabaseProfileWrite(benchmark::State& state) {
    const auto dir = BenchDir("lucha-cloud-bench");
    {
        services::backend::LocalDatabaseService service(dir);
        auto db = service.Instance("http://127.0.0.1:9000/main");
        // Numbers named first: GCC 12 at -O3 reports a false -Wrestrict on
        // "literal" + std::to_string(...).
        for (int i = 0; i < state.range(0); ++i) {
            const std::string num = std::to_string(i);
            db->Set("users_data/u" + num, {{"user_id", "u" + num}, {"username", "Player"}, {"picture", ""}});
        }
        int n = 0;
        for (auto _ : state) {
            const std::string num = std::to_string(++n);
            db->Update("users_data/u0", {{"username", "Ana" + num}});
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalDatabaseProfileWrite)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// Queuing one write for the rest database (on disk before it returns).
void BM_OutboxAdd(benchmark::State& state) {
    const auto dir = BenchDir("lucha-outbox-bench");
    {
        services::backend::OutgoingQueue queue(dir / services::backend::OutgoingQueue::kFileName);
        int n = 0;
        for (auto _ : state)
            queue.Add("http://127.0.0.1:9000/main", services::backend::QueuedWrite::Kind::Set, "users_scores/u" + std::to_string(++n % 50) + "/score",
                      R"("{\"m_Score_Kesto\":[1,2,3,4,5],\"m_Score_Lumbo\":[0,0,0,0,0]}")");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OutboxAdd)->Unit(benchmark::kMillisecond);

void BM_JsonTreeUpdate(benchmark::State& state) {
    nlohmann::json root = nlohmann::json::object();
    for (int i = 0; i < 1000; ++i) services::backend::JsonTree::Set(root, "users_data/u" + std::to_string(i) + "/username", "P");
    const nlohmann::json children = {{"username", "Ana"}, {"picture", ""}};
    for (auto _ : state) services::backend::JsonTree::Update(root, "users_data/u500", children);
}
BENCHMARK(BM_JsonTreeUpdate);

}  // namespace
