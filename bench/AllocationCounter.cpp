#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_Count{0};
std::atomic<std::uint64_t> g_Bytes{0};

void* CountedAlloc(std::size_t size, std::size_t align) {
    g_Count.fetch_add(1, std::memory_order_relaxed);
    g_Bytes.fetch_add(size, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return CountedAlloc(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAlloc(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAlloc(size, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {
std::uint64_t AllocationCount() { return g_Count.load(std::memory_order_relaxed); }
std::uint64_t AllocatedBytes() { return g_Bytes.load(std::memory_order_relaxed); }

AllocationScope::AllocationScope() : m_StartCount(AllocationCount()), m_StartBytes(AllocatedBytes()) {}
std::uint64_t AllocationScope::Allocations() const { return AllocationCount() - m_StartCount; }
std::uint64_t AllocationScope::Bytes() const { return AllocatedBytes() - m_StartBytes; }

void ReportAllocations(benchmark::State& state, const AllocationScope& allocs, const char* name) {
    const double count = static_cast<double>(allocs.Allocations());
    state.counters[name] = benchmark::Counter(count, benchmark::Counter::kAvgIterations);
}
}  // namespace bench
