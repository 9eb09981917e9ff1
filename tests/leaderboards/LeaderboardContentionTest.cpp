#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/leaderboards/LeaderboardSubmission.h"
#include "game/leaderboards/UserRegistry.h"
#include "tests/leaderboards/MemoryDatabase.h"

namespace leaderboards_test {
namespace {

constexpr const char* kUrl = "https://kesto-1.example.test";

// Several devices submit for distinct users at once, each user twice (a
// later, higher total from the same device): the board must end with the
// five best users by their last total, lowest first, each once.
TEST(LeaderboardContention, ThreadsOnManyClientsKeepTheFiveBest) {
    auto server = std::make_shared<MemoryServer>();
    constexpr int kClients = 8;
    constexpr int kUsers = 24;
    std::vector<std::unique_ptr<MemoryDatabase>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<MemoryDatabase>(server));

    // Scores spread so the best five are not the last submitted.
    std::map<std::string, int> best;
    std::barrier start(kClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            start.arrive_and_wait();
            for (int round = 0; round < 2; ++round)
                for (int u = c; u < kUsers; u += kClients) {
                    const int user = u;  // round 1: the same player's later, higher total
                    const int score = ((user * 37) % kUsers) * 10 + round * 5 + 10;
                    const std::string id = "user" + std::to_string(user);
                    LeaderboardSubmission::Submit(*clients[static_cast<size_t>(c)], kUrl, score, {id, "N" + id, ""});
                }
        });
    }
    for (std::thread& t : threads) t.join();
    for (auto& c : clients) c->WaitIdle();
    for (int user = 0; user < kUsers; ++user) best["user" + std::to_string(user)] = ((user * 37) % kUsers) * 10 + 15;

    const nlohmann::json stored = server->Read(kUrl, "users_scores").value;
    ASSERT_TRUE(stored.is_array());
    ASSERT_EQ(stored.size(), 5u);
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [id, score] : best) ranked.emplace_back(score, id);
    std::sort(ranked.rbegin(), ranked.rend());
    ranked.resize(5);
    std::reverse(ranked.begin(), ranked.end());
    std::set<std::string> seen;
    for (size_t i = 0; i < 5; ++i) {
        const UserRegistry r(stored[i].get<std::string>());
        EXPECT_EQ(r.m_UserID, ranked[i].second) << i;
        EXPECT_EQ(r.m_Score, ranked[i].first) << i;
        EXPECT_TRUE(seen.insert(r.m_UserID).second) << "twice: " << r.m_UserID;
    }

    int runs = 0, transactions = 0;
    for (auto& c : clients) {
        runs += c->HandlerRuns();
        transactions += c->Transactions();
    }
    EXPECT_EQ(transactions, kUsers * 2);
    // Every device started from an empty copy, so every one of them lost its
    // first race and ran again; a run that was not repeated would have lost
    // a write, which the board's content above would show.
    EXPECT_GE(runs - transactions, kClients - 1);
    std::printf("[ reruns ] %d submissions, %d handler runs, %.2f reruns per submission\n", transactions, runs,
                static_cast<double>(runs - transactions) / transactions);
}

}  // namespace
}  // namespace leaderboards_test
