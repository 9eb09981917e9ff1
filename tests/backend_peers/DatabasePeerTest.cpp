// The database contract against firebase-server, a REST server nobody here
// wrote (it sends no ETags, so transactions run against our own test server).
#include <atomic>

#include "tests/backend/DatabaseTargets.h"
#include "tests/backend_peers/Peers.h"
#include "tests/support/DatabaseContract.h"

namespace testsupport {
namespace {

std::atomic<int> g_Prefix{0};

const DatabaseTarget kFirebaseServer{"rest_firebase_server", []() -> std::unique_ptr<DatabaseHarness> {
                                         const std::string url = Peers::DatabaseServer();
                                         if (url.empty()) return nullptr;
                                         // A fresh part of the server's tree for every test.
                                         return std::make_unique<RestHarness>(url, "t" + std::to_string(++g_Prefix) + "_");
                                     }};

INSTANTIATE_TEST_SUITE_P(Peer, DatabaseContract, testing::Values(kFirebaseServer), TargetName);

TEST(FirebaseServerPeer, PrintSilentWritesAndAbsentPathsFollowTheProtocol) {
    const std::string url = Peers::DatabaseServer();
    ASSERT_FALSE(url.empty());
    RestHarness h(url, "silent_");
    auto db = h.Service().Instance(h.Url("main"));
    db->Set("a/b", "c");
    ASSERT_TRUE(h.Rest().WaitUntilSent(std::chrono::seconds(10)));
    EXPECT_EQ(RawRequest("GET", url + "/silent_main/a.json"), (nlohmann::json{{"b", "c"}}));
    EXPECT_EQ(RawRequest("GET", url + "/silent_main/absent.json"), nullptr);
    EXPECT_EQ(h.Rest().RejectedWrites(), 0u);
}

}  // namespace
}  // namespace testsupport
