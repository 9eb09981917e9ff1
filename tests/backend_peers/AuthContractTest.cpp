// What every auth implementation promises the game, run on the local
// accounts and on the rest client against the hosted service's own emulator.
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/SqlDatabase.h"
#include "services/backend/LocalAuthService.h"
#include "services/backend/RestAuthService.h"
#include "tests/backend_peers/Peers.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

using namespace services::backend;

class AuthHarness {
public:
    virtual ~AuthHarness() { std::filesystem::remove_all(dir); }
    virtual AuthService& Service() = 0;
    // A new run of the game on the same data folder.
    virtual void Restart() = 0;
    std::filesystem::path dir = FreshTempDir("auth");
};

class LocalAuthHarness : public AuthHarness {
public:
    LocalAuthHarness() { Restart(); }
    AuthService& Service() override { return *service; }
    void Restart() override {
        service.reset();
        service = std::make_unique<LocalAuthService>(dir);
    }
    std::unique_ptr<LocalAuthService> service;
};

RestAuthSettings EmulatorSettings(const std::filesystem::path& dir, const std::string& emulator) {
    RestAuthSettings s;
    s.dataDir = dir;
    s.apiKey = "test-api-key";
    s.emulator = emulator;
    s.timeout = std::chrono::seconds(5);
    return s;
}

class RestAuthHarness : public AuthHarness {
public:
    explicit RestAuthHarness(std::string emulator) : url(std::move(emulator)) { Restart(); }
    AuthService& Service() override { return *service; }
    void Restart() override {
        service.reset();
        service = std::make_unique<RestAuthService>(EmulatorSettings(dir, url));
    }
    std::string url;
    std::unique_ptr<RestAuthService> service;
};

struct AuthTarget {
    std::string name;
    std::function<std::unique_ptr<AuthHarness>()> make;
};
void PrintTo(const AuthTarget& t, std::ostream* os) { *os << t.name; }

AuthCredential Facebook(const std::string& sub, const std::string& name) {
    AuthCredential c;
    c.providerId = "facebook.com";
    c.idToken = nlohmann::json{{"sub", sub}, {"name", name}}.dump();
    return c;
}

class AuthContract : public testing::TestWithParam<AuthTarget> {
protected:
    void SetUp() override {
        h = GetParam().make();
        ASSERT_TRUE(h);
    }
    AuthResult Anonymous() {
        return SignInNow([&](AuthService::Callback cb) { h->Service().SignInAnonymously(std::move(cb)); });
    }
    AuthResult With(const AuthCredential& c) {
        return SignInNow([&](AuthService::Callback cb) { h->Service().SignInWithCredential(c, std::move(cb)); });
    }
    std::unique_ptr<AuthHarness> h;
};

TEST_P(AuthContract, TheSameDeviceSignsTheSameAnonymousUserInAgain) {
    EXPECT_FALSE(h->Service().CurrentUser());
    EXPECT_EQ(h->Service().IdToken(), "");
    const auto first = Anonymous();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.user.isAnonymous);
    EXPECT_FALSE(first.user.uid.empty());
    EXPECT_EQ(Anonymous().user.uid, first.user.uid);
    EXPECT_FALSE(h->Service().IdToken().empty());
    h->Restart();
    ASSERT_TRUE(h->Service().CurrentUser());
    EXPECT_EQ(h->Service().CurrentUser()->uid, first.user.uid);
    const auto again = Anonymous();
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.user.uid, first.user.uid);
}

TEST_P(AuthContract, SigningOutForgetsTheUserAndItsTokens) {
    const auto first = Anonymous();
    ASSERT_TRUE(first.ok) << first.error;
    h->Service().SignOut();
    EXPECT_FALSE(h->Service().CurrentUser());
    EXPECT_EQ(h->Service().IdToken(), "");
    h->Restart();
    EXPECT_FALSE(h->Service().CurrentUser());
    const auto next = Anonymous();
    ASSERT_TRUE(next.ok) << next.error;
    EXPECT_NE(next.user.uid, first.user.uid);
}

TEST_P(AuthContract, OneAccountPerProviderUserId) {
    const auto anon = Anonymous();
    ASSERT_TRUE(anon.ok) << anon.error;
    const auto ana = With(Facebook("fb-ana-" + anon.user.uid, "Ana Perez"));
    ASSERT_TRUE(ana.ok) << ana.error;
    EXPECT_FALSE(ana.user.isAnonymous);
    EXPECT_EQ(ana.user.providerId, "facebook.com");
    EXPECT_EQ(ana.user.displayName, "Ana Perez");
    EXPECT_NE(ana.user.uid, anon.user.uid);
    EXPECT_EQ(h->Service().CurrentUser()->uid, ana.user.uid);

    const auto beto = With(Facebook("fb-beto-" + anon.user.uid, "Beto"));
    ASSERT_TRUE(beto.ok) << beto.error;
    EXPECT_NE(beto.user.uid, ana.user.uid);
    const auto anaAgain = With(Facebook("fb-ana-" + anon.user.uid, "Ana Perez"));
    EXPECT_EQ(anaAgain.user.uid, ana.user.uid);
    h->Restart();
    ASSERT_TRUE(h->Service().CurrentUser());
    EXPECT_EQ(h->Service().CurrentUser()->uid, ana.user.uid);
    EXPECT_FALSE(h->Service().CurrentUser()->isAnonymous);
}

TEST_P(AuthContract, ABadCredentialFailsWithAReasonAndKeepsTheUser) {
    const auto anon = Anonymous();
    ASSERT_TRUE(anon.ok) << anon.error;
    engine::LogCapture log;
    for (const std::string token : {"not a token", "{\"name\":\"no sub\"}", "a.b"}) {
        AuthCredential c;
        c.providerId = "facebook.com";
        c.idToken = token;
        const auto r = With(c);
        EXPECT_FALSE(r.ok) << token;
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find(token), std::string::npos);
    }
    AuthCredential none;
    none.providerId = "facebook.com";
    EXPECT_FALSE(With(none).ok);
    EXPECT_EQ(h->Service().CurrentUser()->uid, anon.user.uid);
    // No secret reached the log.
    const std::string token = h->Service().IdToken();
    ASSERT_FALSE(token.empty());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("not a token"), std::string::npos) << line.text;
}

const AuthTarget kLocal{"local", [] { return std::unique_ptr<AuthHarness>(new LocalAuthHarness()); }};
const AuthTarget kRest{"rest_emulator", []() -> std::unique_ptr<AuthHarness> {
                           const std::string url = Peers::AuthEmulator();
                           if (url.empty()) return nullptr;
                           return std::make_unique<RestAuthHarness>(url);
                       }};

INSTANTIATE_TEST_SUITE_P(All, AuthContract, testing::Values(kLocal, kRest),
                         [](const testing::TestParamInfo<AuthTarget>& i) { return i.param.name; });

// The rest client's own duties against the emulator.
class RestAuthEmulator : public testing::Test {
protected:
    void SetUp() override {
        url = Peers::AuthEmulator();
        ASSERT_FALSE(url.empty());
        dir = FreshTempDir("rest-auth");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static AuthResult Anonymous(AuthService& s) {
        return SignInNow([&](AuthService::Callback cb) { s.SignInAnonymously(std::move(cb)); });
    }
    std::string url;
    std::filesystem::path dir;
};

TEST_F(RestAuthEmulator, AnExpiringIdTokenIsRefreshedForTheSameUserAndNeverLogged) {
    auto settings = EmulatorSettings(dir, url);
    settings.refreshMargin = std::chrono::hours(2);  // every 1-hour token counts as about to expire
    RestAuthService auth(settings);
    engine::LogCapture log;
    const auto r = Anonymous(auth);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string refreshed = auth.IdToken();
    ASSERT_FALSE(refreshed.empty());
    EXPECT_EQ(auth.CurrentUser()->uid, r.user.uid);
    // Each call refreshes (the token counts as about to expire): a new token
    // for the same user, so a refresh really went to the token endpoint.
    std::string again;
    for (int i = 0; i < 30 && (again.empty() || again == refreshed); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the token's issue time has whole seconds
        again = auth.IdToken();
    }
    EXPECT_NE(again, refreshed);
    EXPECT_FALSE(again.empty());
    EXPECT_EQ(auth.CurrentUser()->uid, r.user.uid);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(refreshed.substr(0, 40)), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("test-api-key"), std::string::npos) << line.text;
    }
}

TEST_F(RestAuthEmulator, AStoredRefreshTokenTheServerRejectsGivesANewAccountWithAWarning) {
    std::string first;
    {
        RestAuthService auth(EmulatorSettings(dir, url));
        const auto r = Anonymous(auth);
        ASSERT_TRUE(r.ok) << r.error;
        first = r.user.uid;
    }
    {
        engine::SqlDatabase db;
        std::string error;
        ASSERT_TRUE(db.Open(dir / RestAuthService::kFileName, error)) << error;
        ASSERT_TRUE(db.Execute("UPDATE session SET value = 'garbage' WHERE key = 'refresh'"));
    }
    engine::LogCapture log;
    RestAuthService auth(EmulatorSettings(dir, url));
    EXPECT_EQ(auth.CurrentUser()->uid, first);
    const auto r = Anonymous(auth);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.user.uid, first);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "INVALID_REFRESH_TOKEN"));
}

TEST_F(RestAuthEmulator, MisconfigurationAndAnUnreachableServerFailClearlyAndKeepTheSession) {
    struct Case {
        std::string key, emulator, expected;
    };
    const int deadPort = PeerProcess::FreePort();
    for (const Case& c : {Case{"", url, "auth.rest.apiKey is not set"},
                          Case{"k", "http://192.0.2.1:9099", "auth.rest.emulator must be http://host:port on a loopback address"},
                          Case{"k", "https://127.0.0.1:9099", "auth.rest.emulator must be"}}) {
        SCOPED_TRACE(c.emulator);
        engine::LogCapture log;
        auto s = EmulatorSettings(FreshTempDir("rest-auth-bad"), c.emulator);
        s.apiKey = c.key;
        RestAuthService auth(s);
        const auto r = Anonymous(auth);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.expected));
        std::filesystem::remove_all(s.dataDir);
    }
    // A returning player whose server is down stays the same user.
    std::string uid;
    {
        RestAuthService auth(EmulatorSettings(dir, url));
        const auto r = Anonymous(auth);
        ASSERT_TRUE(r.ok) << r.error;
        uid = r.user.uid;
    }
    RestAuthService offline(EmulatorSettings(dir, "http://127.0.0.1:" + std::to_string(deadPort)));
    const auto r = Anonymous(offline);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("connection refused"), std::string::npos) << r.error;
    EXPECT_EQ(offline.CurrentUser()->uid, uid);
    EXPECT_EQ(offline.IdToken(), "");
    EXPECT_EQ(offline.CurrentUser()->uid, uid);
}

TEST_F(RestAuthEmulator, AFacebookAccessTokenTheEmulatorCannotCheckIsAPlainFailure) {
    RestAuthService auth(EmulatorSettings(dir, url));
    AuthCredential c;
    c.providerId = "facebook.com";
    c.accessToken = "EAAB-not-checkable";
    const auto r = SignInNow([&](AuthService::Callback cb) { auth.SignInWithCredential(c, std::move(cb)); });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.error.find("EAAB"), std::string::npos);
}

}  // namespace
}  // namespace testsupport
