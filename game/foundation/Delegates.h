#pragma once
#include <functional>

namespace Delegates {
// The parameterless callback handed to animations and camera moves.
using VoidVoid = std::function<void()>;
}  // namespace Delegates
