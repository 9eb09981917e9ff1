/*
 * Runs the device log-in and the graph requests of GraphSocialService against a local Python
 * server started for each test. The service does not progress by itself: Pump runs the main-thread
 * queue and calls Update until a condition holds. The order is Init, log in, wait for the code,
 * wait for the result, then GraphGet. Where a test checks a result without pumping, it requires
 * the answer to arrive inside the call itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/tasks/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "services/social/GraphSocialService.h"
#include "tests/support/PeerProcess.h"

namespace {

using services::social::GraphResult;
using services::social::GraphSocialService;
using services::social::LoginResult;

// The graph client against a small server of our own that follows the public
// contract (tests/social/graph_server.py), on a free loopback port.
class GraphSocialTest : public testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by the whole process, so work left by an earlier test could
        // otherwise run in this one.
        engine::MainThreadQueue::Clear();
        port = testsupport::PeerProcess::FreePort();
        std::string error;
        // The port goes to the script and, through Settings, to the client, so both must use the
        // same member. A failed ASSERT in SetUp keeps gtest from running the test body.
        ASSERT_TRUE(server.Start({"/usr/bin/python3", std::string(LUCHA_SOURCE_DIR) + "/tests/social/graph_server.py",
                                  std::to_string(port)},
                                 port, testsupport::FreshTempDir("graph"), std::chrono::seconds(10), error))
            << error;
    }
    // Valid settings by default; a test passes another token to provoke a refusal. The 5 s request
    // timeout is shorter than Pump's 15 s, so one stalled request can fail and be reported before
    // Pump gives up.
    GraphSocialService::Settings Settings(std::string clientToken = "client1") {
        GraphSocialService::Settings s;
        s.appId = "app1";
        s.clientToken = std::move(clientToken);
        s.baseUrl = "http://127.0.0.1:" + std::to_string(port);
        s.timeout = std::chrono::seconds(5);
        return s;
    }
    // Runs the main-thread queue and the service's poll until `done` or 15 s.
    bool Pump(GraphSocialService& g, const std::function<bool()>& done) {
        // A steady clock keeps the limit right if the system time is changed. The condition is
        // tested after each round of work, so at least one round runs even if it already holds.
        // False means the time ran out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            engine::MainThreadQueue::RunPending();
            g.Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    testsupport::PeerProcess server;
    int port = 0;
};

// Walks through the whole successful path. The code must reach the player first, the service must
// report that it is waiting, and the result must then hide the code and leave the service logged
// in.
TEST_F(GraphSocialTest, TheDeviceLogInShowsTheCodeWaitsForThePlayerAndThenAnswersTheGraph) {
    GraphSocialService g(Settings());
    std::string code, uri;
    bool hidden = false;
    // The handlers are set before the log-in starts, so the code cannot arrive with nobody
    // listening.
    g.SetDeviceCodeHandlers([&](const std::string& c, const std::string& u) { code = c, uri = u; }, [&] { hidden = true; });
    g.Init({}, {});
    ASSERT_TRUE(g.IsInitialized());
    std::optional<LoginResult> login;
    g.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { login = r; });
    ASSERT_TRUE(Pump(g, [&] { return !code.empty(); }));
    EXPECT_EQ(code, "ABCD-1234");
    EXPECT_EQ(uri, "https://www.facebook.com/device");
    EXPECT_TRUE(g.IsWaitingForPlayer());
    ASSERT_TRUE(Pump(g, [&] { return login.has_value(); }));  // two "pending" polls first
    EXPECT_TRUE(login->error.empty()) << login->error;
    EXPECT_FALSE(login->cancelled);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(g.IsLoggedIn());
    EXPECT_FALSE(g.IsWaitingForPlayer());

    // The three requests are started together and awaited together; the optionals keep their
    // answers apart in whatever order they come.
    std::optional<GraphResult> name, picture, unknown;
    g.GraphGet("/me?fields=first_name", [&](const GraphResult& r) { name = r; });
    g.GraphGet("/me/picture?redirect=false&type=square&height=128&width=128", [&](const GraphResult& r) { picture = r; });
    g.GraphGet("/nothing?x=1", [&](const GraphResult& r) { unknown = r; });
    ASSERT_TRUE(Pump(g, [&] { return name && picture && unknown; }));
    // The empty default turns a missing field into a failed comparison instead of an exception.
    EXPECT_EQ(name->data.value("first_name", ""), "Dolores");
    EXPECT_EQ(picture->data["data"].value("url", ""), "https://example.invalid/pic.png");
    EXPECT_EQ(unknown->error, "Unknown path");
}

// Three ways for a log-in to end without success, each with its own service object on the same
// server, so no state is carried over in the client.
TEST_F(GraphSocialTest, ABadAppTokenAnExpiredCodeAndACancelEndTheLogIn) {
    {
        GraphSocialService g(Settings("wrong"));
        g.Init({}, {});
        std::optional<LoginResult> login;
        g.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { login = r; });
        ASSERT_TRUE(Pump(g, [&] { return login.has_value(); }));
        EXPECT_EQ(login->error, "Invalid OAuth access token.");
    }
    {
        GraphSocialService g(Settings());
        g.Init({}, {});
        std::optional<LoginResult> login;
        bool shown = false;
        // The handler for hiding the code is left empty, so cancelling must work without one.
        g.SetDeviceCodeHandlers([&](const std::string&, const std::string&) { shown = true; }, {});
        g.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { login = r; });
        ASSERT_TRUE(Pump(g, [&] { return shown; }));
        g.CancelDeviceLogin();
        // There is no Pump between the cancel and this check: CancelDeviceLogin has to deliver the
        // result before it returns.
        ASSERT_TRUE(login.has_value());
        EXPECT_TRUE(login->cancelled);
        EXPECT_FALSE(g.IsLoggedIn());
    }
    {
        GraphSocialService g(Settings());
        g.Init({}, {});
        bool shown = false;
        g.SetDeviceCodeHandlers([&](const std::string&, const std::string&) { shown = true; }, {});
        std::optional<LoginResult> login;
        g.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { login = r; });
        ASSERT_TRUE(Pump(g, [&] { return shown; }));
        GraphSocialService::Settings s = Settings();
        engine::HttpRequest expire;
        expire.method = "POST";
        expire.url = s.baseUrl + "/__control/expire";
        // The code is made to expire only after it has been shown, so the log-in is already
        // polling. Perform returns the response directly, which means the server has answered
        // before pumping resumes.
        ASSERT_TRUE(engine::HttpClient::Perform(expire).Ok());
        ASSERT_TRUE(Pump(g, [&] { return login.has_value(); }));
        EXPECT_FALSE(login->error.empty());
        EXPECT_FALSE(g.IsLoggedIn());
    }
}

TEST_F(GraphSocialTest, MissingSettingsAndRefusedAddressesNeverSendAnything) {
    GraphSocialService::Settings noToken = Settings("");
    GraphSocialService::Settings plainRemote = Settings();
    // Plain http is accepted for the loopback server used above but refused for a remote host.
    plainRemote.baseUrl = "http://example.com";
    for (const auto& s : {noToken, plainRemote}) {
        GraphSocialService g(s);
        g.Init({}, {});
        EXPECT_FALSE(g.IsInitialized());
        std::optional<LoginResult> login;
        g.LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) { login = r; });
        // Nothing is pumped in this test, so both the log-in error and the GraphGet error must be
        // given within the calls.
        ASSERT_TRUE(login.has_value());
        EXPECT_FALSE(login->error.empty());
        std::optional<GraphResult> r;
        g.GraphGet("/me?fields=first_name", [&](const GraphResult& x) { r = x; });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->error, "not logged in");
    }
}

}  // namespace
