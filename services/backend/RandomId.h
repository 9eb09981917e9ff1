#pragma once
#include <string>

namespace services::backend {

// `length` characters of [A-Za-z0-9] from the system's random source, like
// the hosted service's user ids.
std::string RandomId(std::size_t length = 28);

}  // namespace services::backend
