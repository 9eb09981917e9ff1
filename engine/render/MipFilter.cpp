#include "engine/render/MipFilter.h"

#include <cstddef>

namespace engine {

void MipFilter::Halve(const std::uint8_t* src, int sw, int sh, std::uint8_t* out) {
    const int w = HalfSide(sw), h = HalfSide(sh);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(x * 2 + dx, sw - 1), sy = std::min(y * 2 + dy, sh - 1);
                    const std::uint8_t* p = src + (static_cast<std::size_t>(sy) * sw + sx) * 4;
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                }
            }
            std::uint8_t* o = out + (static_cast<std::size_t>(y) * w + x) * 4;
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else {
                o[0] = static_cast<std::uint8_t>(r / a);
                o[1] = static_cast<std::uint8_t>(g / a);
                o[2] = static_cast<std::uint8_t>(b / a);
                o[3] = static_cast<std::uint8_t>((a + 2) / 4);
            }
        }
    }
}

}  // namespace engine
