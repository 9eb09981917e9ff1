// The pieces under the local services: the credential convention, the JSON
// tree rules, URL checks, and the local stores' own failure handling.
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/SqlDatabase.h"
#include "engine/tasks/WorkerPool.h"
#include "services/backend/BackendServices.h"
#include "services/backend/JsonTree.h"
#include "services/backend/LocalAuthService.h"
#include "services/backend/LocalDatabaseService.h"
#include "services/backend/RestAuthService.h"
#include "services/backend/RestDatabaseService.h"
#include "services/backend/SandboxCredential.h"
#include "services/backend/ScriptedAuthService.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

using namespace services::backend;

TEST(SandboxCredential, ReadsTheSandboxAccessTokenAndUnsignedIdTokens) {
    struct Case {
        std::string access, id;
        bool ok;
        std::string uid, name;
    };
    // {"sub":"ap-7","name":"Eva"} as an unsigned JWT payload.
    const std::string jwt = "eyJhbGciOiJub25lIn0.eyJzdWIiOiJhcC03IiwibmFtZSI6IkV2YSJ9.";
    const std::vector<Case> cases = {
        {"sandbox:fb-1:Beto", "", true, "fb-1", "Beto"},
        {"sandbox:fb-2:", "", true, "fb-2", ""},
        {"sandbox:fb-3:Ana: la grande", "", true, "fb-3", "Ana: la grande"},
        {"sandbox::Nobody", "", false, "", ""},
        {"EAAB-real-token", "", false, "", ""},
        {"", R"({"sub":"fb-9","name":"Ana Perez"})", true, "fb-9", "Ana Perez"},
        {"", R"({"sub":"fb-10"})", true, "fb-10", ""},
        {"", jwt, true, "ap-7", "Eva"},
        {"", R"({"sub":7})", false, "", ""},
        {"", "x.%%%.y", false, "", ""},
        {"", "", false, "", ""},
    };
    for (const auto& c : cases) {
        AuthCredential cred;
        cred.providerId = "facebook.com";
        cred.accessToken = c.access;
        cred.idToken = c.id;
        SandboxIdentity id;
        EXPECT_EQ(ReadSandboxCredential(cred, id), c.ok) << c.access << c.id;
        if (c.ok) {
            EXPECT_EQ(id.providerUserId, c.uid);
            EXPECT_EQ(id.name, c.name);
        }
    }
}

TEST(LocalAuth, TheSandboxTokenSignsInItsAccountAndUnknownProvidersAreRefused) {
    const auto dir = FreshTempDir("local-auth");
    {
        LocalAuthService auth(dir);
        AuthCredential beto{"facebook.com", "sandbox:fb-1:Beto", "", ""};
        const auto a = SignInNow([&](AuthService::Callback cb) { auth.SignInWithCredential(beto, std::move(cb)); });
        ASSERT_TRUE(a.ok) << a.error;
        EXPECT_EQ(a.user.displayName, "Beto");
        // The same person through an id token of the same provider user id: the same account.
        AuthCredential viaId{"facebook.com", "", R"({"sub":"fb-1","name":"Beto"})", ""};
        EXPECT_EQ(SignInNow([&](AuthService::Callback cb) { auth.SignInWithCredential(viaId, std::move(cb)); }).user.uid, a.user.uid);
        // Another provider's user with the same id is someone else.
        AuthCredential apple{"apple.com", "", R"({"sub":"fb-1"})", "nonce"};
        EXPECT_NE(SignInNow([&](AuthService::Callback cb) { auth.SignInWithCredential(apple, std::move(cb)); }).user.uid, a.user.uid);
        AuthCredential other{"example.com", "sandbox:x:y", "", ""};
        const auto refused = SignInNow([&](AuthService::Callback cb) { auth.SignInWithCredential(other, std::move(cb)); });
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error, "INVALID_PROVIDER_ID");
    }
    // The store holds accounts, so only its owner may read it.
    const auto perms = std::filesystem::status(dir / LocalAuthService::kFileName).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
    std::filesystem::remove_all(dir);
}

TEST(ScriptedAuth, AnswersWithTheScriptThenWithMadeUpUsers) {
    ScriptedAuthService auth;
    AuthResult fail;
    fail.error = "network: timeout";
    auth.Script(fail);
    EXPECT_EQ(SignInNow([&](AuthService::Callback cb) { auth.SignInAnonymously(std::move(cb)); }).error, "network: timeout");
    EXPECT_FALSE(auth.CurrentUser());
    const auto ok = SignInNow([&](AuthService::Callback cb) { auth.SignInAnonymously(std::move(cb)); });
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(auth.CurrentUser()->uid, ok.user.uid);
    EXPECT_EQ(auth.Calls().size(), 2u);
}

TEST(JsonTree, WritesFollowTheHostedDataModel) {
    nlohmann::json root = nlohmann::json::object();
    JsonTree::Set(root, "a/b/c", 1);
    JsonTree::Set(root, "a/list", {10, 20, 30});
    EXPECT_EQ(JsonTree::Get(root, "a/list/2"), 30);
    JsonTree::Set(root, "a/list/1", 21);
    EXPECT_EQ(JsonTree::Get(root, "a/list"), (nlohmann::json{10, 21, 30}));
    JsonTree::Set(root, "a/b/c", nullptr);  // the emptied parent "b" goes too
    EXPECT_EQ(JsonTree::Get(root, "a"), (nlohmann::json{{"list", {10, 21, 30}}}));
    JsonTree::Set(root, "x", {{"y", nullptr}, {"z", nlohmann::json::object()}});
    EXPECT_EQ(JsonTree::Get(root, "x"), nullptr);
    JsonTree::Update(root, "a", {{"list", nullptr}, {"n/m", true}});
    EXPECT_EQ(JsonTree::Get(root, ""), (nlohmann::json{{"a", {{"n", {{"m", true}}}}}}));
    JsonTree::Set(root, "", nullptr);
    EXPECT_EQ(JsonTree::Get(root, ""), nullptr);
}

TEST(HttpClientUrls, OnlyHttpsLeavesTheMachine) {
    struct Case {
        std::string url;
        bool allowed;
    };
    for (const auto& c : std::vector<Case>{{"http://127.0.0.1:9000/main", true},
                                          {"http://127.255.0.9/main", true},
                                          {"http://localhost/x", true},
                                          {"http://[::1]:80/x", true},
                                          {"https://anything.example/x", true},
                                          {"http://192.168.1.2/x", false},
                                          {"http://127.0.0.1.example.com/x", false},
                                          {"http://127.0.0.256/x", false},
                                          {"http://user@127.0.0.1/x", false},
                                          {"ftp://127.0.0.1/x", false},
                                          {"http://127.0.0.1:99999/x", false},
                                          {"127.0.0.1/x", false}})
        EXPECT_EQ(engine::HttpClient::IsAllowedUrl(c.url), c.allowed) << c.url;
    engine::HttpRequest r;
    r.url = "http://192.168.1.2/x";
    const auto refused = engine::HttpClient::Perform(r);
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error.find("refused URL"), std::string::npos);
}

TEST(HttpClient, AnHttpLibraryThatCannotBeOpenedIsNamedInTheError) {
    std::string error;
    EXPECT_EQ(engine::CurlLibrary::Open("libcurl-not-installed.so.9", error), nullptr);
    EXPECT_NE(error.find("libcurl-not-installed.so.9 could not be opened"), std::string::npos) << error;
    // A library that is there but is not libcurl.
    error.clear();
    EXPECT_EQ(engine::CurlLibrary::Open("libz.so.1", error), nullptr);
    EXPECT_NE(error.find("libz.so.1 has no curl_"), std::string::npos) << error;
    error.clear();
    EXPECT_NE(engine::CurlLibrary::Get(error), nullptr) << error;
}

TEST(HttpClient, AnUntrustedCertificateIsRefused) {
    const auto dir = FreshTempDir("tls");
    const int port = PeerProcess::FreePort();
    PeerProcess tls;
    std::string error;
    ASSERT_TRUE(tls.Start({"/usr/bin/python3", std::string(LUCHA_SOURCE_DIR) + "/tests/backend/tls_server.py", std::to_string(port),
                           dir.string()},
                          port, dir, std::chrono::seconds(20), error))
        << error;
    engine::HttpRequest r;
    r.url = "https://127.0.0.1:" + std::to_string(port) + "/x.json";
    const auto answer = engine::HttpClient::Perform(r);
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error.find("certificate"), std::string::npos) << answer.error;
    tls.Stop();
    std::filesystem::remove_all(dir);
}

TEST(HttpClient, AnAnswerLargerThanTheCapIsAnError) {
    EtagServer server;
    ASSERT_TRUE(server.Start());
    RawRequest("PUT", server.Url("big") + ".json", nlohmann::json(std::string(100000, 'x')).dump());
    engine::HttpRequest r;
    r.url = server.Url("big") + ".json";
    r.maxResponseBytes = 1000;
    const auto capped = engine::HttpClient::Perform(r);
    EXPECT_FALSE(capped.Ok());
    EXPECT_NE(capped.error.find("larger than 1000 bytes"), std::string::npos);
    r.maxResponseBytes = 1 << 20;
    EXPECT_TRUE(engine::HttpClient::Perform(r).Ok());
}

TEST(LocalDatabase, ADamagedTreeIsSetAsideAndAnUnwritableStoreKeepsDataInMemory) {
    const auto dir = FreshTempDir("local-db-bad");
    {
        engine::SqlDatabase db;
        std::string error;
        ASSERT_TRUE(db.Open(dir / LocalDatabaseService::kFileName, error));
        db.Execute("CREATE TABLE trees (url TEXT PRIMARY KEY, tree TEXT NOT NULL)");
        db.Execute("INSERT INTO trees VALUES ('http://127.0.0.1:9000/main', '{not json')");
    }
    {
        engine::LogCapture log;
        LocalDatabaseService service(dir);
        auto db = service.Instance("http://127.0.0.1:9000/main");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is damaged"));
        EXPECT_EQ(ReadNow(*db, "").value, nullptr);
        db->Set("a", 1);
        EXPECT_EQ(ReadNow(*db, "a").value, 1);
    }
    // A data folder that is a file: no store, but the run goes on in memory.
    std::ofstream(dir / "blocked") << "x";
    engine::LogCapture log;
    LocalDatabaseService service(dir / "blocked");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cloud store unavailable"));
    auto db = service.Instance("http://127.0.0.1:9000/main");
    db->Set("a", 2);
    EXPECT_EQ(ReadNow(*db, "a").value, 2);
    std::filesystem::remove_all(dir);
}

TEST(LocalDatabase, AFileFromBeforeVersionsIsReadAndThenKeptInStepBetweenClients) {
    const auto dir = FreshTempDir("local-db-old");
    {
        engine::SqlDatabase db;
        std::string error;
        ASSERT_TRUE(db.Open(dir / LocalDatabaseService::kFileName, error));
        db.Execute("CREATE TABLE trees (url TEXT PRIMARY KEY, tree TEXT NOT NULL)");
        db.Execute(R"(INSERT INTO trees VALUES ('http://127.0.0.1:9000/main', '{"users_data":{"u1":{"user_id":"u1"}}}'))");
    }
    LocalDatabaseService first(dir);
    LocalDatabaseService second(dir);
    auto a = first.Instance("http://127.0.0.1:9000/main");
    auto b = second.Instance("http://127.0.0.1:9000/main");
    EXPECT_EQ(ReadNow(*a, "users_data/u1/user_id").value, "u1");
    b->Set("users_data/u1/username", "Ana");
    EXPECT_EQ(ReadNow(*a, "users_data/u1").value, (nlohmann::json{{"user_id", "u1"}, {"username", "Ana"}}));
    std::filesystem::remove_all(dir);
}

// Another process holding the write lock past the busy timeout.
TEST(LocalDatabase, AWriteTheLockedStoreRefusesIsKeptAndStoredWithTheNextOne) {
    const auto dir = FreshTempDir("local-db-locked");
    LocalDatabaseService service(dir, std::chrono::milliseconds(50));
    auto db = service.Instance("http://127.0.0.1:9000/main");
    db->Set("kept", 1);
    engine::SqlDatabase blocker;
    std::string error;
    ASSERT_TRUE(blocker.Open(dir / LocalDatabaseService::kFileName, error)) << error;
    {
        engine::LogCapture log;
        ASSERT_TRUE(blocker.Execute("BEGIN IMMEDIATE"));
        db->Set("a", 1);
        db->Update("", {{"b", 2}});
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not save a change"));
        EXPECT_EQ(ReadNow(*db, "").value, (nlohmann::json{{"kept", 1}, {"a", 1}, {"b", 2}}));  // this process sees its writes
        // A transaction cannot commit without the lock: it says so, and changes nothing.
        const auto t = TransactNow(*db, "kept", [](const nlohmann::json&) { return nlohmann::json(5); });
        EXPECT_FALSE(t.committed);
        EXPECT_NE(t.error.find("store unavailable"), std::string::npos) << t.error;
        EXPECT_FALSE(db->Flush(std::chrono::seconds(5)));
        ASSERT_TRUE(blocker.Execute("ROLLBACK"));
    }
    // Another client's write meanwhile is kept too.
    {
        LocalDatabaseService other(dir);
        other.Instance("http://127.0.0.1:9000/main")->Set("c", 3);
    }
    engine::LogCapture log;
    db->Set("d", 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "writable again"));
    LocalDatabaseService fresh(dir);
    EXPECT_EQ(ReadNow(*fresh.Instance("http://127.0.0.1:9000/main"), "").value,
              (nlohmann::json{{"kept", 1}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}));
    EXPECT_TRUE(db->Flush(std::chrono::seconds(5)));
    std::filesystem::remove_all(dir);
}

TEST(BackendServices, TheConfigurationChoosesEachImplementation) {
    const auto dir = FreshTempDir("backend-factory");
    EXPECT_NE(dynamic_cast<LocalAuthService*>(BackendServices::CreateAuthService(nlohmann::json::object(), dir).get()), nullptr);
    const nlohmann::json rest = {{"auth", {{"implementation", "rest"}, {"rest", {{"apiKey", "k"}, {"emulator", "http://127.0.0.1:9099"}}}}},
                                 {"database", {{"implementation", "rest"}, {"url", "http://127.0.0.1:9000/main"}}}};
    auto auth = BackendServices::CreateAuthService(rest, dir);
    auto* restAuth = dynamic_cast<RestAuthService*>(auth.get());
    ASSERT_NE(restAuth, nullptr);
    EXPECT_EQ(restAuth->AccountsEndpoint(), "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1/accounts:");
    EXPECT_EQ(restAuth->TokenEndpoint(), "http://127.0.0.1:9099/securetoken.googleapis.com/v1/token");
    EXPECT_NE(dynamic_cast<RestDatabaseService*>(BackendServices::CreateDatabaseService(rest, dir, auth.get()).get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalDatabaseService*>(BackendServices::CreateDatabaseService(nlohmann::json::object(), dir, nullptr).get()),
              nullptr);
    EXPECT_EQ(BackendServices::DatabaseUrl(rest), "http://127.0.0.1:9000/main");
    EXPECT_EQ(BackendServices::LeaderboardUrlPattern(rest), "http://127.0.0.1:9000/lb_{0}_{1}");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace testsupport

namespace testsupport {
namespace {

// The process's real exit with a worker inside a TLS handshake: quitting
// cancels the transfer, the workers end within the bound, the exit handlers
// (which tear the TLS library down) find none of them running. Runs in the
// death test's own process, server included, so none of it outlives the test.
void QuitDuringAHandshake() {
    const auto dir = FreshTempDir("tls-stall");
    const int port = PeerProcess::FreePort();
    PeerProcess tls;
    std::string error;
    if (!tls.Start({"/usr/bin/python3", std::string(LUCHA_SOURCE_DIR) + "/tests/backend/tls_server.py", std::to_string(port),
                    dir.string(), "stall"},
                   port, dir, std::chrono::seconds(20), error))
        std::exit(2);
    int code = 0;
    std::atomic<bool> answered{false};
    std::string answer;
    engine::WorkerPool::Network().Submit([&] {
        engine::HttpRequest r;
        r.url = "https://127.0.0.1:" + std::to_string(port) + "/x.json";
        r.connectTimeout = std::chrono::seconds(30);
        r.timeout = std::chrono::seconds(30);
        answer = engine::HttpClient::Perform(r).error;
        answered = true;
    });
    for (int i = 0; i < 2000 && !std::filesystem::exists(dir / "accepted"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!std::filesystem::exists(dir / "accepted")) code = 3;
    engine::HttpClient::CancelAll();
    if (!engine::WorkerPool::ShutdownAll(std::chrono::seconds(3))) code = 4;
    else if (!answered || answer != "cancelled") code = 5;
    tls.Stop();
    std::filesystem::remove_all(dir);
    std::exit(code);
}

TEST(HttpClientExit, QuittingDuringATlsHandshakeCancelsItAndExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EXIT(QuitDuringAHandshake(), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace testsupport
