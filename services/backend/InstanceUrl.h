#pragma once
#include <string>

namespace services::backend {

// An instance URL in its canonical form (no trailing '/'), or "" with a logged
// error when it is refused: not http(s), a query or fragment, an empty host,
// plain http to a host that is not loopback, or a path prefix whose keys are
// not valid database keys.
std::string CanonicalInstanceUrl(const std::string& url);

}  // namespace services::backend
