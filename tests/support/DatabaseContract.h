/*
 * Runs the same reads, writes and transactions against whichever database target a test binary
 * supplies, and compares the results with fixed expectations. The fixture builds a harness from
 * the target and opens the instance under the URL prefix "main"; a second client from the same
 * harness plays the other device. Writes return no result to the tests, so checks go through Read,
 * which settles the harness before it asks. Transactions and restarts sit in suites of their own,
 * which a binary may leave out when its target does not offer them.
 */
#pragma once
// The behaviour every database implementation promises the game, as one
// value-parameterised suite. A test binary includes this header and
// instantiates DatabaseContract with the targets it can run.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/backend/DatabasePathCheck.h"
#include "services/backend/DatabaseService.h"
#include "tests/support/BackendTesting.h"
#include "tests/support/DatabaseHarness.h"

namespace testsupport {

// The parameter carries a name for messages and a make function. The harness is made anew for each
// test, and the tests expect to start from an empty tree: one of them reads the root and wants
// null.
class DatabaseContract : public testing::TestWithParam<DatabaseTarget> {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests use harness and main
    // without checking them.
    void SetUp() override {
        harness = GetParam().make();
        ASSERT_TRUE(harness) << "the " << GetParam().name << " target could not be set up";
        main = harness->Service().Instance(harness->Url("main"));
        ASSERT_TRUE(main);
    }
    void TearDown() override {
        // The instance came from the harness's service, so it is let go first. Both resets do
        // nothing on null, which matters because TearDown also runs after a failed SetUp.
        main.reset();
        harness.reset();
    }
    // After the writes reached the server, so the server's answer is tested, not the outbox's.
    nlohmann::json Read(services::backend::DatabaseInstance& db, const std::string& path) {
        harness->Settle();
        const auto r = ReadNow(db, path);
        // An absent path is a successful read of null, so ok must hold there too. On a failure the
        // test is marked failed but goes on with whatever value came back.
        EXPECT_TRUE(r.ok) << path << ": " << r.error;
        return r.value;
    }

    // Owns the target for one test and hands out both clients, the URLs, Settle and Restart.
    std::unique_ptr<DatabaseHarness> harness;
    // This client's instance for the "main" prefix; tests that need a second client open the same
    // URL through OtherClient.
    std::shared_ptr<services::backend::DatabaseInstance> main;
};

TEST_P(DatabaseContract, SetAndGetKeepEveryKindOfValueAndAbsentPathsReadNull) {
    // The values aim at what a trip through JSON and HTTP can spoil: UTF-8 bytes, quotes, slashes,
    // URL characters, and 9007199254740991, which is 2^53 - 1, the top of the range where a double
    // holds every integer exactly.
    const nlohmann::json odd = {{"text", "Ana \xC3\xB1 \xE2\x98\x85 \"quoted\" \\ / ?&="},
                                {"empty", ""},
                                {"int", 2147483647},
                                {"negative", -12},
                                {"big", 9007199254740991LL},
                                {"float", 0.5},
                                {"yes", true},
                                {"no", false},
                                {"list", {"a", "b", "c"}},
                                {"nested", {{"a", {{"b", {{"c", 1}}}}}}}};
    main->Set("users_data/u1", odd);
    // The value is a string that happens to contain JSON. It must come back as that same string,
    // not parsed into an object.
    main->Set("users_scores/u1/score", R"({"m_Score_Kesto":[1,2,3,4,5],"m_Score_Lumbo":[0,0,0,0,0]})");
    EXPECT_EQ(Read(*main, "users_data/u1"), odd);
    // List elements are reached by their index from 0, so list/1 is the second one.
    EXPECT_EQ(Read(*main, "users_data/u1/list/1"), "b");
    EXPECT_EQ(Read(*main, "users_scores/u1/score"), R"({"m_Score_Kesto":[1,2,3,4,5],"m_Score_Lumbo":[0,0,0,0,0]})");
    EXPECT_EQ(Read(*main, "users_data/nobody"), nullptr);
    EXPECT_EQ(Read(*main, "no/such/deep/path"), nullptr);
    EXPECT_EQ(Read(*main, "users_data/u1/text/deeper"), nullptr);  // below a leaf
    // Null and an empty object store nothing.
    main->Set("users_data/u2", nullptr);
    main->Set("users_data/u3", nlohmann::json::object());
    EXPECT_EQ(Read(*main, "users_data/u2"), nullptr);
    EXPECT_EQ(Read(*main, "users_data/u3"), nullptr);
    // A leaf replaced by an object and back.
    main->Set("users_data/u1/text", {{"now", "object"}});
    EXPECT_EQ(Read(*main, "users_data/u1/text/now"), "object");
    // Writing a leaf over an object drops the children below it, so text reads as plain 7
    // afterwards.
    main->Set("users_data/u1/text", 7);
    EXPECT_EQ(Read(*main, "users_data/u1/text"), 7);
}

TEST_P(DatabaseContract, UpdateOverwritesOnlyTheNamedChildren) {
    main->Set("users_data/u1", {{"user_id", "u1"}, {"username", "Ana"}, {"picture", "p"}, {"extra", 1}});
    // An empty string is a real value and is stored, unlike null, which would remove the child.
    // user_id and extra are not named and so must stay.
    main->Update("users_data/u1", {{"username", "Beto"}, {"picture", ""}});
    EXPECT_EQ(Read(*main, "users_data/u1"),
              (nlohmann::json{{"user_id", "u1"}, {"username", "Beto"}, {"picture", ""}, {"extra", 1}}));
    // Child keys may be paths; a null child removes it.
    main->Update("", {{"users_data/u1/extra", nullptr}, {"users_data/u9/user_id", "u9"}});
    EXPECT_EQ(Read(*main, "users_data/u1/extra"), nullptr);
    EXPECT_EQ(Read(*main, "users_data/u9"), (nlohmann::json{{"user_id", "u9"}}));
    // An update of an absent record creates it.
    main->Update("users_data/new", {{"user_id", "new"}});
    EXPECT_EQ(Read(*main, "users_data/new/user_id"), "new");
}

TEST_P(DatabaseContract, RemoveDeletesTheSubtreeAndEmptyParents) {
    main->Set("users_scores/u1", {{"score", "s"}, {"deprecated_id", "old"}});
    main->Set("users_scores/u2/score", "t");
    main->Remove("users_scores/u1/score");
    EXPECT_EQ(Read(*main, "users_scores/u1"), (nlohmann::json{{"deprecated_id", "old"}}));
    // deprecated_id was the last child left, and it goes with its parent; the listing below must
    // then hold u2 alone, with no empty u1.
    main->Remove("users_scores/u1");
    EXPECT_EQ(Read(*main, "users_scores/u1"), nullptr);
    EXPECT_EQ(Read(*main, "users_scores"), (nlohmann::json{{"u2", {{"score", "t"}}}}));
    // Removing the only leaf empties u2, and that in turn empties users_scores, so the top path
    // itself must read null.
    main->Remove("users_scores/u2/score");
    EXPECT_EQ(Read(*main, "users_scores"), nullptr);
    main->Remove("never/there");  // harmless
    EXPECT_EQ(Read(*main, "never"), nullptr);
}

TEST_P(DatabaseContract, InstancesByUrlAreSeparateTreesAndTheSameUrlIsTheSameInstance) {
    auto board = harness->Service().Instance(harness->Url("lb_kesto_1"));
    auto other = harness->Service().Instance(harness->Url("lb_lumbo_5"));
    ASSERT_TRUE(board && other);
    // Compares the shared pointers: a trailing slash must lead to the very same instance, not to a
    // second one for the same tree.
    EXPECT_EQ(harness->Service().Instance(harness->Url("lb_kesto_1") + "/"), board);
    board->Set("users_scores", {"a"});
    other->Set("users_scores", {"b", "c"});
    main->Set("users_scores/u1/score", "x");
    // All three instances wrote below users_scores, so a mix-up between the trees would show here.
    // Braced strings become JSON arrays in nlohmann::json.
    EXPECT_EQ(Read(*board, "users_scores"), (nlohmann::json{"a"}));
    EXPECT_EQ(Read(*other, "users_scores"), (nlohmann::json{"b", "c"}));
    EXPECT_EQ(Read(*main, "users_scores/u1/score"), "x");
}

TEST_P(DatabaseContract, EachClientSeesTheOthersWritesAndKeepsItsOwn) {
    auto other = harness->OtherClient().Instance(harness->Url("main"));
    ASSERT_TRUE(other);
    main->Set("users_data/u1", {{"user_id", "u1"}, {"username", "Ana"}});
    EXPECT_EQ(Read(*other, "users_data/u1/username"), "Ana");
    // Writes to neighbouring paths from both sides: neither undoes the other.
    other->Update("users_data/u1", {{"picture", "p"}});
    other->Set("users_data/u2/user_id", "u2");
    main->Set("users_scores/u1/score", "s");
    main->Update("users_data/u1", {{"username", "Beto"}});
    // u1 joins both sides' work: the picture from the other client and the name Beto from this
    // one's later update. A client that sent back its whole record instead of the named child
    // could lose the picture.
    const nlohmann::json expected = {{"u1", {{"user_id", "u1"}, {"username", "Beto"}, {"picture", "p"}}}, {"u2", {{"user_id", "u2"}}}};
    EXPECT_EQ(Read(*main, "users_data"), expected);
    EXPECT_EQ(Read(*other, "users_data"), expected);
    EXPECT_EQ(Read(*other, "users_scores/u1/score"), "s");
    other->Remove("users_data/u2");
    EXPECT_EQ(Read(*main, "users_data/u2"), nullptr);
}

TEST_P(DatabaseContract, BadKeysAndUrlsAreRefusedWithALoggedErrorAndStoreNothing) {
    // Must exist before the first bad call, since the checks further down look for the errors
    // logged on the way.
    engine::LogCapture log;
    // Covers forbidden characters, empty segments from doubled or outer slashes, control
    // characters and length: the 769-character key consists of plain letters, so only its size can
    // get it refused.
    const std::vector<std::string> bad = {"users_data/a.b", "users_data/a$", "x#y", "a[0]", "b]", "a//b", "/lead", "trail/",
                                          std::string("ctl\x01"), "del\x7F", std::string(769, 'k'), "new\nline"};
    for (const auto& path : bad) {
        main->Set(path, 1);
        main->Update(path, {{"c", 1}});
        main->Remove(path);
        // A refused path must report a failure, which sets it apart from an absent path that reads
        // as null with ok true.
        const auto r = ReadNow(*main, path);
        EXPECT_FALSE(r.ok) << services::backend::PrintablePath(path);
        // The handler would write 1 if its result were used, so a missing check on the path would
        // show up as a commit.
        const auto t = TransactNow(*main, path, [](const nlohmann::json&) { return nlohmann::json(1); });
        EXPECT_FALSE(t.committed) << services::backend::PrintablePath(path);
    }
    main->Update("users_data", {{"ok", 1}, {"not.ok", 2}});  // one bad child refuses the whole update
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused: invalid key"));
    // Reading the root proves that none of the calls above left anything behind, including the
    // valid "ok" child of the refused update.
    EXPECT_EQ(Read(*main, ""), nullptr);

    // A refused URL gives a null instance at once, so callers have to test the pointer before use.
    EXPECT_EQ(harness->Service().Instance("http://example.com/main"), nullptr);
    EXPECT_EQ(harness->Service().Instance("ftp://127.0.0.1/main"), nullptr);
    EXPECT_EQ(harness->Service().Instance("not a url"), nullptr);
    EXPECT_EQ(harness->Service().Instance(harness->Url("bad.prefix")), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "URL refused"));
}

// Tests written with TEST_P belong to the named suite only, so these reuse the fixture without
// running the contract's tests again, and each suite is instantiated separately.
class DatabaseTransactions : public DatabaseContract {};
class DatabaseDurability : public DatabaseContract {};
// GoogleTest reports a failure for a parameterised suite that is never instantiated. This permits
// it for the two optional suites; DatabaseContract has no such line, so a binary including this
// header must instantiate it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatabaseTransactions);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatabaseDurability);

TEST_P(DatabaseTransactions, ATransactionCommitsAbortsAndRerunsOnTheStoredValue) {
    // Builds a handler that counts a missing or non-numeric value as 0, so add(5) on the absent
    // counter gives 5.
    auto add = [](int n) {
        return [n](const nlohmann::json& v) -> std::optional<nlohmann::json> { return (v.is_number() ? v.get<int>() : 0) + n; };
    };
    auto first = TransactNow(*main, "counter", add(5));
    ASSERT_TRUE(first.committed) << first.error;
    EXPECT_EQ(first.value, 5);
    EXPECT_EQ(Read(*main, "counter"), 5);

    // Another client moves the value on; this client's view of it is stale.
    auto otherMain = harness->OtherClient().Instance(harness->Url("main"));
    otherMain->Set("counter", 100);
    // Gets the 100 to the server before the transaction starts, so the stored value is certain to
    // differ from the 5 this client read last.
    harness->Settle();
    std::vector<nlohmann::json> seen;
    auto second = TransactNow(*main, "counter", [&](const nlohmann::json& v) -> std::optional<nlohmann::json> {
        seen.push_back(v);
        return (v.is_number() ? v.get<int>() : 0) + 1;
    });
    ASSERT_TRUE(second.committed) << second.error;
    EXPECT_EQ(second.value, 101);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // One attempt is counted for each handler run. Seeing 5 and then 100 means 2 attempts; going
    // straight to 100 means 1. Both are accepted as long as the last value seen is 100.
    EXPECT_EQ(second.attempts, static_cast<int>(seen.size()));

    // An abort on the stored value leaves it; a null result removes it.
    auto aborted = TransactNow(*main, "counter", [](const nlohmann::json&) { return std::nullopt; });
    EXPECT_TRUE(aborted.aborted);
    EXPECT_FALSE(aborted.committed);
    EXPECT_EQ(Read(*main, "counter"), 101);
    // A null JSON value is a result like others and commits, while nullopt above means no result
    // and aborts.
    auto removed = TransactNow(*main, "counter", [](const nlohmann::json&) { return nlohmann::json(); });
    EXPECT_TRUE(removed.committed) << removed.error;
    EXPECT_EQ(Read(*main, "counter"), nullptr);
}

TEST_P(DatabaseTransactions, AnAbortOnAStaleCachedValueIsNotFinalTheHandlerRerunsOnTheStoredOne) {
    // A's handler declines the value A saw last, and writes on any other.
    auto first = TransactNow(*main, "best", [](const nlohmann::json&) -> std::optional<nlohmann::json> { return 5; });
    ASSERT_TRUE(first.committed) << first.error;
    auto other = harness->OtherClient().Instance(harness->Url("main"));
    other->Set("best", 100);
    harness->Settle();
    std::vector<nlohmann::json> seen;
    // If the first run gets the old 5, it returns nullopt. Taking that as final would report an
    // abort and leave 100 in place; the rerun on the stored 100 must commit 101.
    auto second = TransactNow(*main, "best", [&](const nlohmann::json& v) -> std::optional<nlohmann::json> {
        seen.push_back(v);
        if (v == 5) return std::nullopt;
        return v.is_number() ? v.get<int>() + 1 : 1;
    });
    EXPECT_TRUE(second.committed) << second.error;
    EXPECT_FALSE(second.aborted);
    EXPECT_EQ(second.value, 101);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(Read(*main, "best"), 101);
    EXPECT_EQ(Read(*other, "best"), 101);
}

// Four threads append six entries each to one list, so 24 commits must leave exactly 24 entries. A
// lost update would make the list shorter than the commit count, and one applied twice would make
// it longer.
TEST_P(DatabaseTransactions, ConcurrentTransactionsFromSeveralThreadsLoseNoIncrement) {
    constexpr int kThreads = 4;
    constexpr int kEach = 6;
    std::atomic<int> committed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Threads 0 and 2 share one client, 1 and 3 the other, so transactions compete both
            // inside a client and between clients.
            auto db = (t % 2 ? harness->OtherClient() : harness->Service()).Instance(harness->Url("lb_kesto_1"));
            for (int i = 0; i < kEach; ++i) {
                auto o = TransactNow(*db, "users_scores", [](const nlohmann::json& v) -> std::optional<nlohmann::json> {
                    // Starts from the value passed in on each run and keeps nothing between runs,
                    // so a rerun after a conflict does not add its entry twice. An absent list
                    // begins as an empty array.
                    nlohmann::json list = v.is_array() ? v : nlohmann::json::array();
                    list.push_back("entry");
                    return list;
                });
                if (o.committed) ++committed;
            }
        });
    }
    // The threads use committed and harness by reference, so they must end before the count is
    // read and the test returns.
    for (auto& th : threads) th.join();
    EXPECT_EQ(committed.load(), kThreads * kEach);
    EXPECT_EQ(Read(*harness->Service().Instance(harness->Url("lb_kesto_1")), "users_scores").size(),
              static_cast<std::size_t>(kThreads * kEach));
}

TEST_P(DatabaseDurability, WritesSurviveARestart) {
    main->Set("users_data/u1", {{"user_id", "u1"}, {"username", "Ana"}});
    main->Update("users_data/u1", {{"picture", "pic"}});
    // The old instance is dropped before the restart and a new one is asked of the service
    // afterwards, so the value is not read through an object from before it.
    main.reset();
    ASSERT_TRUE(harness->Restart());
    auto again = harness->Service().Instance(harness->Url("main"));
    // Both writes must be there: the record from Set and the picture that Update merged into it.
    EXPECT_EQ(Read(*again, "users_data/u1"), (nlohmann::json{{"user_id", "u1"}, {"username", "Ana"}, {"picture", "pic"}}));
}

}  // namespace testsupport
