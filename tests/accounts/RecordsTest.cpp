/*
 * Pins down how account records are read, written and merged, using literal inputs and no network.
 * The score tests go from stored text to UserScore and back, and the merge test builds on the same
 * text form to decide what a write would send. The rest cover profile records, the UTF-8 clean-up
 * applied to names, leaderboard addresses, and the nonce and digest helpers.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/accounts/AuthTools.h"
#include "game/accounts/FirebaseGlobals.h"
#include "game/accounts/FirebaseUserConnection.h"
#include "game/accounts/RecordText.h"
#include "game/accounts/UserData.h"
#include "game/accounts/UserScore.h"

namespace {

using nlohmann::json;
using Zanel::Auth::UserData;
using Zanel::Auth::UserScore;

using Arr = std::array<std::int32_t, 5>;

// A parse counts as failed when an array holds strings, fractions or numbers beyond 32 bits, or is
// not an array at all. Failure must leave both arrays at zero, not at their former contents or
// half filled.
TEST(UserScoreTest, StoredTextsReadAsTheRecordGivesThem) {
    struct Case {
        const char* text;
        Arr kesto, lumbo;
        bool parses;
    } cases[] = {
        {R"({"m_Score_Kesto":[1200,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,0]})", {1200, 0, 0, 0, 0}, {}, true},
        // Too long is cut, too short padded.
        {R"({"m_Score_Kesto":[10,20,30,40,50,60],"m_Score_Lumbo":[1]})", {10, 20, 30, 40, 50}, {1, 0, 0, 0, 0}, true},
        // A missing array stays zero; extra children are ignored.
        {R"({"m_Score_Lumbo":[5,6],"extra":{"x":1}})", {}, {5, 6, 0, 0, 0}, true},
        {"not json at all", {}, {}, false},
        {R"(["m_Score_Kesto"])", {}, {}, false},
        {R"({"m_Score_Kesto":["10","20"]})", {}, {}, false},
        {R"({"m_Score_Kesto":[1.5]})", {}, {}, false},
        {R"({"m_Score_Kesto":[99999999999]})", {}, {}, false},
        {R"({"m_Score_Kesto":7})", {}, {}, false},
        {"", {}, {}, false},
    };
    for (const Case& c : cases) {
        UserScore s;
        // Nonzero values beforehand show that Deserialize clears old scores: in the row without
        // m_Score_Kesto the nines must turn into zeros.
        s.m_Score_Kesto = {9, 9, 9, 9, 9};
        EXPECT_EQ(s.Deserialize(c.text), c.parses) << c.text;
        EXPECT_EQ(s.m_Score_Kesto, c.kesto) << c.text;
        EXPECT_EQ(s.m_Score_Lumbo, c.lumbo) << c.text;
    }
}

TEST(UserScoreTest, SerializesCompactlyInFieldOrderAndRoundTrips) {
    UserScore s;
    // The arguments are score, character, then entry index, so the next call puts 7 in the last
    // place of m_Score_Lumbo.
    s.SetScore(1200, 0, 0);
    s.SetScore(7, 1, 4);
    s.SetScore(5, 0, 5);   // past the end: dropped
    s.SetScore(5, 0, -1);  // before the start: dropped
    EXPECT_EQ(s.Serialize(), R"({"m_Score_Kesto":[1200,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,7]})");
    EXPECT_EQ(UserScore(s.Serialize()).Serialize(), s.Serialize());
    EXPECT_EQ(s.GetScore(1, 4), 7);
    EXPECT_EQ(s.GetScore(7, 4), 7);  // any id but 0 is character 1
    // Reading past the five entries gives 0, the counterpart of the dropped writes above.
    EXPECT_EQ(s.GetScore(0, 9), 0);
}

// Two outcomes are kept apart: a record with no score child gives nullptr, while a score child
// with unreadable text gives an object full of zeros.
TEST(UserScoreTest, RecordsWithoutAScoreChildAreRefused) {
    EXPECT_EQ(UserScore::CreateFromRecord(nullptr), nullptr);
    EXPECT_EQ(UserScore::CreateFromRecord(json{{"deprecated_id", "x"}}), nullptr);
    EXPECT_EQ(UserScore::CreateFromRecord(json(42)), nullptr);
    auto zeros = UserScore::CreateFromRecord(json{{"score", "}{"}});
    ASSERT_NE(zeros, nullptr);
    EXPECT_TRUE(zeros->IsAllZero());
    auto ok = UserScore::CreateFromRecord(json{{"score", R"({"m_Score_Kesto":[3]})"}});
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetScore(0, 0), 3);
}

TEST(UserDataTest, ProfilesOfEveryShape) {
    EXPECT_EQ(UserData::CreateFromRecord(nullptr), nullptr);
    EXPECT_EQ(UserData::CreateFromRecord(json(12)), nullptr);                       // a profile that is a number
    EXPECT_EQ(UserData::CreateFromRecord(json{{"username", "Ana"}}), nullptr);     // no user_id
    EXPECT_EQ(UserData::CreateFromRecord(json{{"user_id", json::array()}}), nullptr);

    auto noName = UserData::CreateFromRecord(json{{"user_id", "u1"}});
    ASSERT_NE(noName, nullptr);
    EXPECT_FALSE(noName->m_Username.has_value());
    // A numeric id is accepted and turned into text, but a username that is an object is treated
    // as absent and does not spoil the profile.
    auto numericId = UserData::CreateFromRecord(json{{"user_id", 17}, {"username", {{"x", 1}}}});
    ASSERT_NE(numericId, nullptr);
    EXPECT_EQ(numericId->m_UserID, "17");
    EXPECT_FALSE(numericId->m_Username.has_value());

    // One mebibyte of single-byte characters, so the cut lands exactly on kMaxTextBytes without
    // any character boundary shortening it further.
    auto huge = UserData::CreateFromRecord(json{{"user_id", "u1"}, {"username", std::string(1 << 20, 'a')}});
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->m_Username->size(), UserData::kMaxTextBytes);

    // The literal is split because a is a hex digit and would otherwise be read as part of the
    // \xfe escape. Both invalid bytes become a U+FFFD of their own, three bytes long in UTF-8.
    auto bad = UserData::CreateFromRecord(json{{"user_id", "u1"}, {"username", std::string("An\xff\xfe" "a")}});
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(*bad->m_Username, "An\xEF\xBF\xBD\xEF\xBF\xBD" "a");
    // A missing picture is written as an empty string, and the keys come out in alphabetical
    // order.
    EXPECT_EQ(Zanel::Auth::DumpJson(bad->ToDictionary()),
              R"({"picture":"","user_id":"u1","username":"An)" "\xEF\xBF\xBD\xEF\xBF\xBD" R"(a"})");
    EXPECT_EQ(bad->ToString(), "UserID: u1, Username: An\xEF\xBF\xBD\xEF\xBF\xBD" "a, Picture: ");
}

TEST(RecordTextTest, CutsAtACharacterBoundary) {
    bool changed = false;
    // The text is 5 bytes long: 2 for ñ, 1 for a, 2 for ñ. A limit of 4 would split the last ñ, so
    // the cut moves back to 3 bytes.
    EXPECT_EQ(Zanel::Auth::SafeText("ñañ", 4, &changed), "ña");
    EXPECT_TRUE(changed);
    EXPECT_EQ(Zanel::Auth::SafeText("abc", 10, &changed), "abc");
    EXPECT_FALSE(changed);
    // The encoded surrogate is replaced byte by byte, giving 9 bytes, which still fits the limit
    // of 10.
    EXPECT_EQ(Zanel::Auth::SafeText("\xed\xa0\x80", 10), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
}

TEST(ScoreWriteTest, AStaleOrOfflineWriteNeverLowersAStoredEntry) {
    UserScore ours(R"({"m_Score_Kesto":[100,0,0,0,0],"m_Score_Lumbo":[0,0,0,0,9]})");
    // This is a JSON string that contains the score text, not a parsed object; the handler has to
    // decode it itself.
    const json stored = R"({"m_Score_Kesto":[50,300,0,0,0],"m_Score_Lumbo":[0,0,0,0,1]})";
    auto out = Zanel::Auth::FirebaseUserConnection::MergeScoreHandler(ours, stored);
    ASSERT_TRUE(out.has_value());
    // The merge takes the larger value entry by entry: 100 over 50, 300 over 0, and 9 over 1.
    // Neither side wins as a whole.
    EXPECT_EQ(*out, R"({"m_Score_Kesto":[100,300,0,0,0],"m_Score_Lumbo":[0,0,0,0,9]})");
    // Nothing to raise: the handler declines to write.
    EXPECT_FALSE(Zanel::Auth::FirebaseUserConnection::MergeScoreHandler(UserScore{}, *out).has_value());
    // Absent or unreadable: our record is written.
    EXPECT_EQ(*Zanel::Auth::FirebaseUserConnection::MergeScoreHandler(ours, nullptr), ours.Serialize());
    EXPECT_EQ(*Zanel::Auth::FirebaseUserConnection::MergeScoreHandler(ours, json("garbage")), ours.Serialize());
}

// The first placeholder takes the lower-case character name and the second the entry index plus
// one, so index 4 appears as 5.
TEST(FirebaseGlobalsTest, LeaderboardUrlsFillThePattern) {
    EXPECT_EQ(Zanel::Auth::FirebaseGlobals::FormatLeaderboardUrl("http://127.0.0.1:9000/lb_{0}_{1}", 1, 4),
              "http://127.0.0.1:9000/lb_lumbo_5");
    EXPECT_EQ(Zanel::Auth::FirebaseGlobals::FormatLeaderboardUrl("https://{0}-{1}.example", 0, 0), "https://kesto-1.example");
}

TEST(AuthToolsTest, NoncesAreFromTheAlphabetAndDigestsAreLowercaseHex) {
    // These are 64 characters: the upper-case W is absent, which the separate check in the loop
    // confirms without relying on this literal.
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string n = Zanel::Auth::AuthTools::GenerateRandomString(32);
        ASSERT_EQ(n.size(), 32u);
        EXPECT_EQ(n.find_first_not_of(alphabet), std::string::npos) << n;
        EXPECT_EQ(n.find('W'), std::string::npos);
        seen.insert(n);
    }
    // With 64 choices for 32 places, a repeat among 50 strings would point to a generator that
    // restarts from the same state.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(Zanel::Auth::AuthTools::GenerateRandomString(1).size(), 1u);
    EXPECT_THROW(Zanel::Auth::AuthTools::GenerateRandomString(0), std::invalid_argument);
    EXPECT_THROW(Zanel::Auth::AuthTools::GenerateRandomString(-3), std::invalid_argument);
    // The expected value is the well-known SHA-256 test vector for abc, written as 64 hex digits.
    EXPECT_EQ(Zanel::Auth::AuthTools::GenerateSHA256NonceFromRawNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
