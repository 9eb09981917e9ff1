#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

// The one filter of every half-size copy of a picture: the renderer's
// smaller levels and the art build's half-size pages both use it, so a page
// read from its half-size file equals the level the renderer would make.
struct MipFilter {
    static constexpr int HalfSide(int side) { return std::max(1, side / 2); }
    // `src` is w x h straight-alpha RGBA; `out` takes HalfSide(w) x
    // HalfSide(h). A 2x2 box (the last row or column repeated on an odd
    // side), colour weighted by alpha so transparent texels add no dark fringe.
    static void Halve(const std::uint8_t* src, int w, int h, std::uint8_t* out);
};

}  // namespace engine
