/*
 * Maps layer names to draw-order values and back through one table, in which a name's position is
 * its value.
 */
#include "engine/render/SortingLayer.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Entries must stay in the order of the SortingLayer constants.
constexpr const char* kNames[SortingLayer::Count] = {"Background", "Default", "Board", "Fighters", "Effects", "Foreground"};
}

int SortingLayer::NameToValue(std::string_view name) {
    for (int i = 0; i < Count; ++i)
        if (name == kNames[i]) return i;
    static std::set<std::string, std::less<>> reported;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        Log::Warning("Unknown sorting layer \"" + std::string(name) + "\"; using \"Default\"");
    }
    return Default;
}

// A value outside 0 to 5 gives "Default".
const char* SortingLayer::ValueToName(int value) {
    return value >= 0 && value < Count ? kNames[value] : kNames[Default];
}

}  // namespace engine
