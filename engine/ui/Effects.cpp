#include "engine/ui/Effects.h"

namespace engine::ui {

Vector2 Outline::CopyOffset(int i) const {
    static constexpr float kDirs[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const auto& d = kDirs[i & 7];
    return {d[0] * effectDistance.x, d[1] * effectDistance.y};
}

}  // namespace engine::ui
