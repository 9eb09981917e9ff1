#include "tests/backend/DatabaseTargets.h"
#include "tests/support/DatabaseContract.h"

namespace testsupport {
namespace {

const DatabaseTarget kMemory{"memory", [] { return std::unique_ptr<DatabaseHarness>(new MemoryHarness()); }};
const DatabaseTarget kLocal{"local", [] { return std::unique_ptr<DatabaseHarness>(new LocalHarness()); }};
const DatabaseTarget kRestEtag{"rest_etag_server", [] { return EtagRestHarness::Make(); }};

INSTANTIATE_TEST_SUITE_P(All, DatabaseContract, testing::Values(kMemory, kLocal, kRestEtag), TargetName);
INSTANTIATE_TEST_SUITE_P(All, DatabaseTransactions, testing::Values(kMemory, kLocal, kRestEtag), TargetName);
INSTANTIATE_TEST_SUITE_P(Stored, DatabaseDurability, testing::Values(kLocal, kRestEtag), TargetName);

}  // namespace
}  // namespace testsupport
