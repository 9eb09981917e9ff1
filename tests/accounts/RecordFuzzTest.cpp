/*
 * Feeds randomly damaged record texts to the score and profile decoders for a time budget, with a
 * floor on the number of runs. A mutated string goes to Deserialize as raw text first, and then,
 * if it still parses as JSON, to both CreateFromRecord functions as a value. The generator has a
 * fixed seed, so the mutation sequence repeats and just the number of runs varies with machine
 * speed.
 */
#include <gtest/gtest.h>

#include <chrono>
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
// crash or break the invariants (five entries each; a record that parses
// serialises back to itself). LUCHA_FUZZ_SECONDS runs it longer.
TEST(RecordFuzz, DecodersSurviveMutatedRecords) {
    const char* env = std::getenv("LUCHA_FUZZ_SECONDS");
    // atof yields 0 for text that is not a number; the floor of 2000 runs in the loop below still
    // applies then.
    const double seconds = env ? std::atof(env) : 2.0;
    std::mt19937 rng(20261224);
    const std::vector<std::string> seeds = {
        R"({"m_Score_Kesto":[1200,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})",
        R"({"m_Score_Kesto":[10,20,30,40,50,60],"m_Score_Lumbo":[1]})",
        R"({"user_id":"u1","username":"Ana","picture":"https://x/y.png"})",
        R"({"score":"{\"m_Score_Kesto\":[1]}","deprecated_id":"a"})",
        "[]", "{}", "null", "\"text\"", "-0", "1e400"};
    const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "-", "1e9", "99999999999",
                                  "\xff", "\xc3", "\xed\xa0\x80", "\x00", "\"m_Score_Kesto\"", "\"user_id\""};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);  // the warnings are expected
    while (std::chrono::steady_clock::now() < end || runs < 2000) {
        std::string s = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            // The position may equal the size, which insert accepts as an append. The erase case
            // clamps it: with 4 characters, position 4 becomes 3 and the last character goes. The
            // overwrite case skips it instead.
            const std::size_t at = rng() % (s.size() + 1);
            switch (rng() % 4) {
                case 0: s.insert(at, tokens[rng() % std::size(tokens)]); break;
                case 1: s.erase(at < s.size() ? at : s.size() - 1, 1 + rng() % 4); break;
                case 2: if (at < s.size()) s[at] = static_cast<char>(rng() % 256); break;
                default: s.insert(at, s.substr(0, rng() % (s.size() + 1))); break;
            }
        }
        Zanel::Auth::UserScore score;
        // Compares serialised forms rather than input text, since a cut or padded array parses
        // without matching its source.
        if (score.Deserialize(s)) EXPECT_EQ(Zanel::Auth::UserScore(score.Serialize()).Serialize(), score.Serialize());
        else EXPECT_TRUE(score.IsAllZero()) << s;
        // With exceptions turned off, broken text comes back as a discarded value.
        nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
        if (!j.is_discarded()) {
            auto data = Zanel::Auth::UserData::CreateFromRecord(j);
            if (data) (void)Zanel::Auth::DumpJson(data->ToDictionary());
            auto rec = Zanel::Auth::UserScore::CreateFromRecord(j);
            if (rec) (void)rec->Serialize();
        }
        ++runs;
    }
    engine::Log::SetMinimumStderrLevel(engine::LogLevel::Info);
    EXPECT_GT(runs, 0);
}

}  // namespace
