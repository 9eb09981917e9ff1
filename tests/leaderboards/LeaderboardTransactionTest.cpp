#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/leaderboards/LeaderboardTransaction.h"
#include "game/leaderboards/UserRegistry.h"
#include "game/leaderboards/UserRegistryComparer.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

nlohmann::json Board(const Entries& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, score] : entries) list.push_back(UserRegistry(id, "name_" + id, "", score).Serialize());
    return list;
}

const LeaderboardProfile kMe{"me", "Ana", "https://pics.example/ana.png"};

struct Case {
    const char* name;
    nlohmann::json stored;
    int score;
    bool aborts;
    Entries expected;  // lowest first; "?" matches any user id
    std::vector<std::string> logs;
};

TEST(LeaderboardTransaction, EveryBoardShapeGivesTheDocumentedList) {
    const Entries full{{"a", 100}, {"b", 200}, {"c", 300}, {"d", 400}, {"e", 500}};
    const std::vector<Case> cases = {
        {"empty board", nullptr, 500, false, {{"me", 500}}, {"Null Mutable Data", "First Registry 500 at Index 1"}},
        {"a map instead of a list", nlohmann::json{{"x", Board({{"a", 1}})[0]}}, 70, false, {{"me", 70}},
         {"Null Mutable Data", "First Registry 70 at Index 1"}},
        {"an empty list", nlohmann::json::array(), 5, false, {{"me", 5}}, {"Leaderboard not FULL", "Adding Registry 5 at Index 1"}},
        {"three others, any score appended", Board({{"c", 300}, {"a", 100}, {"b", 200}}), 50, false,
         {{"me", 50}, {"a", 100}, {"b", 200}, {"c", 300}},
         {"RAW LIST !!", "[0] UserID: c Score: 300", "SORTED LIST !!", "[0] UserID: a Score: 100", "Leaderboard not FULL",
          "Adding Registry 50 at Index 4"}},
        {"four others and a newcomer make five, lowest first", Board({{"d", 400}, {"a", 100}, {"c", 300}, {"b", 200}}), 250, false,
         {{"a", 100}, {"b", 200}, {"me", 250}, {"c", 300}, {"d", 400}}, {"Leaderboard not FULL"}},
        {"player present, not full", Board({{"a", 100}, {"me", 150}, {"b", 200}}), 250, false,
         {{"a", 100}, {"b", 200}, {"me", 250}}, {"Updated Registry 250 at Index 3"}},
        {"full, 150 replaces 100", Board(full), 150, false, {{"me", 150}, {"b", 200}, {"c", 300}, {"d", 400}, {"e", 500}},
         {"Leaderboard FULL", "Replacing Registry 150 at Index 5"}},
        {"full, 100 changes nothing", Board(full), 100, true, {}, {"Leaderboard FULL"}},
        {"full, 600 replaces 100", Board(full), 600, false, {{"b", 200}, {"c", 300}, {"d", 400}, {"e", 500}, {"me", 600}},
         {"Replacing Registry 600 at Index 5"}},
        {"full, player present at 300", Board({{"a", 100}, {"b", 200}, {"me", 300}, {"d", 400}, {"e", 500}}), 350, false,
         {{"a", 100}, {"b", 200}, {"me", 350}, {"d", 400}, {"e", 500}}, {"Updated Registry 350 at Index 5"}},
        {"an older, lower total of the player present changes nothing", Board({{"a", 100}, {"me", 300}}), 250, true, {}, {}},
        {"the same total again refreshes the entry", Board({{"a", 100}, {"me", 300}}), 300, false, {{"a", 100}, {"me", 300}},
         {"Updated Registry 300 at Index 2"}},
        {"full, two equal lowest", Board({{"a", 100}, {"b", 100}, {"c", 300}, {"d", 400}, {"e", 500}}), 150, false,
         {{"?", 100}, {"me", 150}, {"c", 300}, {"d", 400}, {"e", 500}}, {"Replacing Registry 150 at Index 5"}},
        {"elements that are not valid JSON stay as empty entries",
         nlohmann::json::array({"not json", 42, Board({{"b", 200}})[0]}), 10, false, {{"", 0}, {"", 0}, {"me", 10}, {"b", 200}},
         {"Error: couldnt deserialize User Registry with string: not json",
          "Error: couldnt deserialize User Registry with string: 42", "Adding Registry 10 at Index 4"}},
        {"a broken element is the first replaced on a full board",
         nlohmann::json::array({Board({{"a", 100}})[0], "{\"m_Score\":", Board({{"c", 300}})[0], Board({{"d", 400}})[0],
                                Board({{"e", 500}})[0]}),
         1, false, {{"me", 1}, {"a", 100}, {"c", 300}, {"d", 400}, {"e", 500}}, {"Replacing Registry 1 at Index 5"}},
        {"a board that somehow holds six keeps its length", Board({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}}), 7,
         false, {{"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"me", 7}}, {"Replacing Registry 7 at Index 6"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        const std::optional<nlohmann::json> out = LeaderboardTransaction(c.stored, c.score, kMe);
        for (const std::string& line : c.logs) EXPECT_TRUE(log.Contains(line)) << line;
        if (c.aborts) {
            EXPECT_FALSE(out.has_value());
            continue;
        }
        ASSERT_TRUE(out.has_value());
        ASSERT_TRUE(out->is_array());
        ASSERT_EQ(out->size(), c.expected.size());
        int previous = -1;
        for (size_t i = 0; i < out->size(); ++i) {
            ASSERT_TRUE((*out)[i].is_string());
            const UserRegistry r((*out)[i].get<std::string>());
            if (c.expected[i].first != "?") {
                EXPECT_EQ(r.m_UserID, c.expected[i].first) << i;
            }
            EXPECT_EQ(r.m_Score, c.expected[i].second) << i;
            EXPECT_GE(r.m_Score, previous) << "lowest first";
            previous = r.m_Score;
            if (r.m_UserID == "me") {
                EXPECT_EQ(r.m_UserName, "Ana");
                EXPECT_EQ(r.m_UserPhotoURL, kMe.m_UserPicUrl);
            }
        }
        const auto meCount = std::count_if(out->begin(), out->end(), [](const nlohmann::json& e) {
            return UserRegistry(e.get<std::string>()).m_UserID == "me";
        });
        EXPECT_EQ(meCount, 1);
    }
}

TEST(LeaderboardTransaction, SameInputSameResult) {
    // The database may run the handler again on the same value: nothing it
    // did the first time may change the second run.
    const nlohmann::json board = Board({{"a", 100}, {"b", 200}});
    EXPECT_EQ(LeaderboardTransaction(board, 300, kMe), LeaderboardTransaction(board, 300, kMe));
}

TEST(UserRegistry, TextFormAndBadTexts) {
    const UserRegistry ana("u1", "Ana", "", 1200);
    EXPECT_EQ(ana.Serialize(), R"({"m_UserID":"u1","m_UserName":"Ana","m_UserPhotoURL":"","m_Score":1200})");
    const UserRegistry back(ana.Serialize());
    EXPECT_EQ(back.m_UserID, "u1");
    EXPECT_EQ(back.m_UserName, "Ana");
    EXPECT_EQ(back.m_Score, 1200);
    // A name with quotes and non-ASCII letters survives the round trip.
    const UserRegistry quoted(UserRegistry("u2", "Pe\"ña", "x", 5).Serialize());
    EXPECT_EQ(quoted.m_UserName, "Pe\"ña");

    for (const char* bad : {"", "[]", "{\"m_Score\":\"12\"}", "{\"m_UserID\":7}", "{\"m_Score\":99999999999}", "{"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        UserRegistry r("keep", "Keep", "pic", 3);
        r.Deserialize(bad);
        EXPECT_EQ(r.m_UserID, "keep");
        EXPECT_EQ(r.m_Score, 3);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("Error: couldnt deserialize User Registry with string: ") + bad));
    }
    EXPECT_EQ(UserRegistryComparer::Compare(UserRegistry("a", "", "", 1), UserRegistry("b", "", "", 2)), -1);
    EXPECT_EQ(UserRegistryComparer::Compare(UserRegistry("a", "", "", 2), UserRegistry("b", "", "", 2)), 0);
    EXPECT_EQ(UserRegistryComparer::Compare(UserRegistry("a", "", "", 3), UserRegistry("b", "", "", 2)), 1);
}

}  // namespace
