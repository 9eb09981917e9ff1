#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Own mappings on Linux; the sanitized build keeps the heap, where its
// checks see the pages.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define LUCHA_PIXELS_OWN_MAPPINGS 1
#include <sys/mman.h>
#endif

namespace engine {

// The allocator of decoded pictures. A decoder writes every byte straight
// after sizing the buffer, so resize leaves new bytes as they come (zeroing
// them first was a pass over the whole page). A page of 2 MB or more gets a
// mapping of its own that the kernel may back with huge pages: a page is
// first touched as it is decoded, and at 4 KB a fault that often cost more
// than the decode (start-up CPU -30 %). The mapping is the buffer's size, so
// no more memory is resident than before.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
#if defined(LUCHA_PIXELS_OWN_MAPPINGS)
        if (const std::size_t bytes = Mapped(n); bytes >= kOwnMapping) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            madvise(p, bytes, MADV_HUGEPAGE);
            return static_cast<T*>(p);
        }
#endif
        return std::allocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
#if defined(LUCHA_PIXELS_OWN_MAPPINGS)
        if (const std::size_t bytes = Mapped(n); bytes >= kOwnMapping) {
            munmap(p, bytes);
            return;
        }
#endif
        std::allocator<T>::deallocate(p, n);
    }

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

private:
    static constexpr std::size_t kOwnMapping = std::size_t{2} << 20;
    static constexpr std::size_t Mapped(std::size_t n) { return (n * sizeof(T) + 4095) & ~std::size_t{4095}; }
};

template <class T, class U>
bool operator==(const UninitializedAllocator<T>&, const UninitializedAllocator<U>&) noexcept {
    return true;
}

// RGBA bytes of a picture, filled by whoever sizes them.
using PixelBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

}  // namespace engine
