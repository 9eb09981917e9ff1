#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// An allocator whose resize leaves new bytes as they come: a decoder writes
// every byte of a page straight after, and zeroing them first cost a pass
// over the whole page (and its page faults) on the way.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// RGBA bytes of a picture, filled by whoever sizes them.
using PixelBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

}  // namespace engine
