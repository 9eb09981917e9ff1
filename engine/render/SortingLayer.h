#pragma once
#include <string_view>

namespace engine {

// Named sorting layers, drawn in this order (lowest value first):
//   "Background" < "Default" < "Board" < "Fighters" < "Effects" < "Foreground"
// An unknown name counts as "Default" and is logged once.
class SortingLayer {
public:
    static constexpr int Background = 0, Default = 1, Board = 2, Fighters = 3, Effects = 4, Foreground = 5;
    static constexpr int Count = 6;
    static int NameToValue(std::string_view name);
    static const char* ValueToName(int value);
};

}  // namespace engine
