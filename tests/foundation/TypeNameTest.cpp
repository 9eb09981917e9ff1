#include <gtest/gtest.h>

#include "game/foundation/TypeName.h"

class TopLevel {};
namespace outer::inner {
class Nested {};
struct Holder {
    class Member {};
};
}  // namespace outer::inner

namespace {

// The names the persistent managers' objects are made with: the class's own
// name, whatever namespaces or classes hold it.
TEST(TypeName, IsTheClassNameWithoutWhatHoldsIt) {
    EXPECT_EQ(foundation::TypeNameOf<TopLevel>(), "TopLevel");
    EXPECT_EQ(foundation::TypeNameOf<outer::inner::Nested>(), "Nested");
    EXPECT_EQ(foundation::TypeNameOf<outer::inner::Holder::Member>(), "Member");
    EXPECT_EQ(foundation::TypeNameOf<int>(), "int");
}

}  // namespace
