// The rest database when the server misbehaves: every write is kept until it
// is acknowledged, every failure says what happened, nothing crashes.
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/backend/OutgoingQueue.h"
#include "services/backend/ScriptedAuthService.h"
#include "tests/backend/DatabaseTargets.h"

namespace testsupport {
namespace {

using services::backend::RestDatabaseService;

class RestDatabaseFailure : public testing::Test {
protected:
    void SetUp() override {
        dir = FreshTempDir("rest-fail");
        ASSERT_TRUE(server.Start());
        service = std::make_unique<RestDatabaseService>(FastRestSettings(dir), nullptr);
        db = service->Instance(server.Url("main"));
        ASSERT_TRUE(db);
    }
    void TearDown() override {
        db.reset();
        service.reset();
        std::filesystem::remove_all(dir);
    }
    // Restarts the client on the same data folder (a new run of the game).
    void Restart(services::backend::AuthService* auth = nullptr) {
        db.reset();
        service.reset();
        service = std::make_unique<RestDatabaseService>(FastRestSettings(dir), auth);
        db = service->Instance(server.Url("main"));
    }

    std::filesystem::path dir;
    EtagServer server;
    std::unique_ptr<RestDatabaseService> service;
    std::shared_ptr<services::backend::DatabaseInstance> db;
};

TEST_F(RestDatabaseFailure, ServerErrorsKeepWritesQueuedInOrderUntilTheServerRecovers) {
    struct Case {
        std::string mode;
        std::string logged;
    };
    for (const Case& c : {Case{"status:500", "HTTP 500"}, Case{"status:503", "HTTP 503"}, Case{"hang", "timeout"},
                          Case{"drop", "connection dropped"}}) {
        SCOPED_TRACE(c.mode);
        engine::LogCapture log;
        server.SetMode(c.mode);
        db->Set("users_scores/u1/score", "first");
        db->Set("users_scores/u1/score", "second");
        db->Update("users_scores/u1", {{"deprecated_id", "old"}});
        // Offline, the queued writes alone decide this value, but not the whole record.
        const auto read = ReadNow(*db, "users_scores/u1/score");
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.value, "second");
        EXPECT_FALSE(ReadNow(*db, "users_scores/u1").ok);
        EXPECT_FALSE(service->WaitUntilSent(std::chrono::milliseconds(400)));
        EXPECT_EQ(service->QueuedWrites(), 2u);  // the second set replaced the first
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logged)) << c.mode;
        EXPECT_TRUE(log.Contains("kept in the outbox"));
        server.SetMode("normal");
        service->RetryNow();
        ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
        EXPECT_EQ(server.Value("main/users_scores/u1"), (nlohmann::json{{"score", "second"}, {"deprecated_id", "old"}}));
        EXPECT_TRUE(log.Contains("reachable again"));
        db->Remove("users_scores");
        ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    }
}

TEST_F(RestDatabaseFailure, RefusedRequestsAreSetAsideWithAnErrorAndTheQueueMovesOn) {
    for (const std::string status : {"400", "404", "401"}) {
        SCOPED_TRACE(status);
        engine::LogCapture log;
        server.SetMode("status:" + status);
        db->Set("users_data/u1/username", "Ana");
        const std::size_t rejectedBefore = service->RejectedWrites();
        ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
        EXPECT_EQ(service->RejectedWrites(), rejectedBefore + 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database refused the set of \"users_data/u1/username\""));
        EXPECT_TRUE(log.Contains("HTTP " + status));
        server.SetMode("normal");
        db->Set("users_data/u1/username", "Beto");
        ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
        EXPECT_EQ(server.Value("main/users_data/u1/username"), "Beto");
    }
}

TEST_F(RestDatabaseFailure, AWriteTheRulesRefuseIsSetAsideAtOnceAndNeverHoldsUpTheOnesBehindIt) {
    server.SetMode("denied:main/users_data/guest");
    engine::LogCapture log;
    db->Remove("users_data/guest");
    db->Set("users_data/u1/username", "Ana");
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(service->RejectedWrites(), 1u);
    EXPECT_EQ(server.Value("main/users_data/u1/username"), "Ana");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Permission denied"));
    EXPECT_FALSE(log.Contains("retrying"));  // no round of retries before it was set aside
    std::size_t removes = 0;
    for (const auto& q : server.Requests()) removes += q["method"] == "DELETE";
    EXPECT_EQ(removes, 1u);
}

TEST_F(RestDatabaseFailure, ReadErrorsAreReportedNotTakenForAnEmptyRecord) {
    for (const std::string mode : {"status:400", "status:401", "status:404", "status:500", "status:503", "hang", "drop"}) {
        SCOPED_TRACE(mode);
        server.SetMode(mode);
        engine::LogCapture log;
        const auto r = ReadNow(*db, "users_data/u1");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Database read of \"users_data/u1\" failed"));
    }
    server.SetMode("normal");
    EXPECT_TRUE(ReadNow(*db, "users_data/u1").ok);
}

TEST_F(RestDatabaseFailure, OfflineWritesAreReadBackAndSentAfterARestart) {
    const int port = server.Port();
    server.Stop();  // connection refused from now on
    engine::LogCapture log;
    db->Set("users_data/u1", {{"user_id", "u1"}, {"username", "Ana"}});
    db->Update("users_data/u1", {{"picture", "p"}});
    // A record written again and again offline is kept once, at its latest value.
    for (int i = 1; i <= 50; ++i) db->Set("users_scores/u1/score", "s" + std::to_string(i));
    db->Remove("users_scores/old");
    // Reads that the queue decides are answered from it; others fail plainly.
    auto r = ReadNow(*db, "users_data/u1");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, (nlohmann::json{{"user_id", "u1"}, {"username", "Ana"}, {"picture", "p"}}));
    EXPECT_EQ(ReadNow(*db, "users_data/u1/username").value, "Ana");
    EXPECT_FALSE(ReadNow(*db, "users_data/u2").ok);
    EXPECT_TRUE(log.Contains("connection refused"));

    Restart();  // the game quits offline and starts again
    EXPECT_EQ(service->QueuedWrites(), 4u);
    ASSERT_TRUE(server.Start(port));
    service->RetryNow();
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(server.Value("main/users_data/u1"), (nlohmann::json{{"user_id", "u1"}, {"username", "Ana"}, {"picture", "p"}}));
    EXPECT_EQ(server.Value("main/users_scores/u1/score"), "s50");
    // Sent in the order they were made.
    std::vector<std::string> methods;
    for (const auto& q : server.Requests())
        if (q["method"] != "GET") methods.push_back(q["method"].get<std::string>() + " " + q["path"].get<std::string>());
    EXPECT_EQ(methods, (std::vector<std::string>{"PUT /main/users_data/u1.json", "PATCH /main/users_data/u1.json",
                                                 "PUT /main/users_scores/u1/score.json", "DELETE /main/users_scores/old.json"}));
}

TEST_F(RestDatabaseFailure, QuittingWhileTheServerHangsEndsTheRequestAndKeepsTheWrite) {
    auto settings = FastRestSettings(dir);
    settings.timeout = std::chrono::seconds(60);
    db.reset();
    service = std::make_unique<RestDatabaseService>(settings, nullptr);
    db = service->Instance(server.Url("main"));
    server.SetMode("hang");
    db->Set("users_scores/u1/score", "kept");
    db->Get("users_scores/u1", {});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // both requests are under way
    const auto start = std::chrono::steady_clock::now();
    db.reset();
    service.reset();
    // Not the 60 s timeout: the requests were cancelled.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    const int port = server.Port();
    server.Stop();  // so the next run cannot send it before it is counted
    Restart();
    EXPECT_EQ(service->QueuedWrites(), 1u);
    ASSERT_TRUE(server.Start(port));
    service->RetryNow();
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(server.Value("main/users_scores/u1/score"), "kept");
}

TEST_F(RestDatabaseFailure, ATransactionBehindUnsentWritesWaitsForThemOrFailsWhenTheyCannotGo) {
    db->Set("lb", {"from a write"});
    auto o = TransactNow(*db, "lb", [](const nlohmann::json& v) -> std::optional<nlohmann::json> {
        nlohmann::json list = v.is_array() ? v : nlohmann::json::array();
        list.push_back("from the transaction");
        return list;
    });
    ASSERT_TRUE(o.committed) << o.error;
    EXPECT_EQ(server.Value("main/lb"), (nlohmann::json{"from a write", "from the transaction"}));

    server.SetMode("status:503");
    engine::LogCapture log;
    db->Set("lb", {"offline"});
    ASSERT_FALSE(service->WaitUntilSent(std::chrono::milliseconds(300)));
    o = TransactNow(*db, "lb", [](const nlohmann::json&) { return nlohmann::json{"never"}; });
    EXPECT_FALSE(o.committed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "earlier writes to this path are not sent yet"));
    server.SetMode("normal");
    service->RetryNow();
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(server.Value("main/lb"), (nlohmann::json{"offline"}));
}

TEST_F(RestDatabaseFailure, ATransactionThatAlwaysConflictsGivesUpAfterTwentyFiveTries) {
    server.SetMode("conflict");
    engine::LogCapture log;
    int calls = 0;
    const auto o = TransactNow(*db, "users_scores", [&](const nlohmann::json&) {
        ++calls;
        return nlohmann::json{"x"};
    });
    EXPECT_FALSE(o.committed);
    EXPECT_FALSE(o.aborted);
    EXPECT_EQ(o.attempts, 25);
    EXPECT_EQ(calls, 25);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gave up after 25 attempts"));
    server.SetMode("status:503");
    const auto failed = TransactNow(*db, "users_scores", [](const nlohmann::json&) { return nlohmann::json{"x"}; });
    EXPECT_FALSE(failed.committed);
    EXPECT_NE(failed.error.find("HTTP 503"), std::string::npos);
    server.SetMode("normal");
    EXPECT_TRUE(TransactNow(*db, "users_scores", [](const nlohmann::json&) { return nlohmann::json{"x"}; }).committed);
}

TEST_F(RestDatabaseFailure, TheIdTokenGoesAsAuthAndABadKeyIsNeverSent) {
    services::backend::ScriptedAuthService auth;
    auth.SetImmediate(true);
    Restart(&auth);
    db->Set("before/sign_in", 1);  // nobody signed in: no auth parameter
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    auth.SignInAnonymously({});
    db->Set("users_data/a", 1);
    db->Set("users_data/bad.key", 2);
    ASSERT_TRUE(ReadNow(*db, "users_data").ok);
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u) << requests.dump();
    EXPECT_FALSE(requests[0]["auth"].get<bool>());
    EXPECT_TRUE(requests[1]["auth"].get<bool>());
    EXPECT_TRUE(requests[2]["auth"].get<bool>());
    for (const auto& q : requests) EXPECT_EQ(q["path"].get<std::string>().find("bad"), std::string::npos);
}

bool WaitUntil(const std::function<bool()>& ready) {
    for (int i = 0; i < 2000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ready();
}

// A signed-in player whose token refresh fails for a while (a 503, no network).
class FlakyTokenAuth : public services::backend::AuthService {
public:
    void SignInAnonymously(Callback) override {}
    void SignInWithCredential(const services::backend::AuthCredential&, Callback) override {}
    std::optional<services::backend::AuthUser> CurrentUser() const override {
        services::backend::AuthUser u;
        u.uid = "u1";
        return u;
    }
    void SignOut() override {}
    std::string IdToken() override {
        std::lock_guard lock(mutex);
        ++asked;
        return token;
    }
    void SetToken(std::string t) {
        std::lock_guard lock(mutex);
        token = std::move(t);
    }
    std::mutex mutex;
    std::string token;
    int asked = 0;
};

TEST_F(RestDatabaseFailure, WritesWaitForATokenWhileItsRefreshFailsAndGoWithTheNewOne) {
    FlakyTokenAuth auth;
    Restart(&auth);
    engine::LogCapture log;
    db->Set("users_scores/u1/score", "kept");
    db->Update("users_data/u1", {{"username", "Ana"}});
    // Far longer than the retries that set a refused write aside; nothing is sent, nothing refused.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(auth.mutex);
        return auth.asked >= 8;
    }));
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_EQ(service->QueuedWrites(), 2u);
    EXPECT_EQ(service->RejectedWrites(), 0u);
    EXPECT_TRUE(log.Contains("no ID token"));
    EXPECT_FALSE(ReadNow(*db, "users_data/u1").ok);  // a read waits for it too, and says so
    auth.SetToken("fresh-token");
    service->RetryNow();
    ASSERT_TRUE(service->WaitUntilSent(std::chrono::seconds(10)));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << requests.dump();
    for (const auto& q : requests) EXPECT_EQ(q["token"], "fresh-token");
    EXPECT_EQ(server.Value("main/users_scores/u1/score"), "kept");
    EXPECT_EQ(server.Value("main/users_data/u1/username"), "Ana");
}

TEST(RestDatabaseUrls, PlainHttpOnlyToLoopbackAndPathPrefixesKept) {
    const auto dir = FreshTempDir("rest-urls");
    {
        RestDatabaseService service(FastRestSettings(dir), nullptr);
        engine::LogCapture log;
        EXPECT_TRUE(service.Instance("http://127.0.0.1:9000/lb_kesto_1"));
        EXPECT_TRUE(service.Instance("http://localhost:9000/main"));
        EXPECT_TRUE(service.Instance("http://[::1]:9000/main"));
        EXPECT_TRUE(service.Instance("https://lucha-link.example.com"));
        EXPECT_FALSE(service.Instance("http://10.0.0.2:9000/main"));
        EXPECT_FALSE(service.Instance("http://127.0.0.1.evil.example/main"));
        EXPECT_FALSE(service.Instance("https://host/main?auth=secret-token"));
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("secret-token"), std::string::npos) << line.text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "plain http is allowed only to loopback hosts"));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace testsupport
