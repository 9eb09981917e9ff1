#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// Runs fn; an exception is logged as "<what> failed..." and goes no further,
// so one bad job cannot end the thread that runs the others.
inline void RunLogged(const std::function<void()>& fn, std::string_view what) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed with an unknown exception");
    }
}

}  // namespace engine
