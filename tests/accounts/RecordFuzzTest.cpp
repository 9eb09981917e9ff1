#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/accounts/RecordText.h"
#include "game/accounts/UserData.h"
#include "game/accounts/UserScore.h"

namespace {

// Random mutations of valid records through both decoders: none may throw,
// crash or break the invariants (a score text that parses serialises to a
// text that parses to the same record; one that does not leaves all zeros; a
// profile read back from its own dictionary is the same). A fixed number of
// seeded runs, so every run tries the same texts; LUCHA_FUZZ_RUNS runs more.
TEST(RecordFuzz, DecodersSurviveMutatedRecords) {
    const char* env = std::getenv("LUCHA_FUZZ_RUNS");
    const long wanted = env ? std::max(1L, std::atol(env)) : 20000;
    std::mt19937 rng(20261224);
    const std::vector<std::string> seeds = {
        R"({"m_Score_Kesto":[1200,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})",
        R"({"m_Score_Kesto":[10,20,30,40,50,60],"m_Score_Lumbo":[1]})",
        R"({"user_id":"u1","username":"Ana","picture":"https://x/y.png"})",
        R"({"score":"{\"m_Score_Kesto\":[1]}","deprecated_id":"a"})",
        "[]", "{}", "null", "\"text\"", "-0", "1e400"};
    const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "-", "1e9", "99999999999",
                                  "\xff", "\xc3", "\xed\xa0\x80", "\x00", "\"m_Score_Kesto\"", "\"user_id\""};
    long parsedScores = 0, refusedScores = 0, profiles = 0;
    engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);  // the warnings are expected
    for (long run = 0; run < wanted; ++run) {
        std::string s = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const std::size_t at = rng() % (s.size() + 1);
            switch (rng() % 4) {
                case 0: s.insert(at, tokens[rng() % std::size(tokens)]); break;
                case 1: s.erase(at < s.size() ? at : s.size() - 1, 1 + rng() % 4); break;
                case 2: if (at < s.size()) s[at] = static_cast<char>(rng() % 256); break;
                default: s.insert(at, s.substr(0, rng() % (s.size() + 1))); break;
            }
        }
        Zanel::Auth::UserScore score;
        if (score.Deserialize(s)) {
            ++parsedScores;
            Zanel::Auth::UserScore again;
            ASSERT_TRUE(again.Deserialize(score.Serialize())) << s;
            EXPECT_EQ(again.m_Score_Kesto, score.m_Score_Kesto) << s;
            EXPECT_EQ(again.m_Score_Lumbo, score.m_Score_Lumbo) << s;
        } else {
            ++refusedScores;
            EXPECT_TRUE(score.IsAllZero()) << s;
        }
        nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
        if (!j.is_discarded()) {
            if (auto data = Zanel::Auth::UserData::CreateFromRecord(j)) {
                ++profiles;
                const nlohmann::json dict = data->ToDictionary();
                auto back = Zanel::Auth::UserData::CreateFromRecord(dict);
                ASSERT_TRUE(back) << s;
                EXPECT_EQ(back->ToDictionary(), dict) << s;
                (void)Zanel::Auth::DumpJson(dict);
            }
            if (auto rec = Zanel::Auth::UserScore::CreateFromRecord(j)) (void)rec->Serialize();
        }
    }
    engine::Log::SetMinimumStderrLevel(engine::LogLevel::Info);
    // The mutations reach both sides of each decoder, or the run tested little.
    EXPECT_GT(parsedScores, wanted / 100);
    EXPECT_GT(refusedScores, wanted / 100);
    EXPECT_GT(profiles, wanted / 1000);
}

}  // namespace
