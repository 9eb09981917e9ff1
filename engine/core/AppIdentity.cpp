#include "engine/core/AppIdentity.h"

#include <utility>

namespace engine {
namespace {
AppIdentity& Ref() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

void SetAppIdentity(AppIdentity identity) { Ref() = std::move(identity); }

const AppIdentity& CurrentAppIdentity() { return Ref(); }

}  // namespace engine
