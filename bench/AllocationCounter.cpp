#include "bench/AllocationCounter.h"

#include "engine/core/CountingNew.inl"

namespace bench {
std::uint64_t AllocationCount() { return g_CountedNews.load(std::memory_order_relaxed); }
std::uint64_t AllocatedBytes() { return g_CountedBytes.load(std::memory_order_relaxed); }

AllocationScope::AllocationScope() : m_StartCount(AllocationCount()), m_StartBytes(AllocatedBytes()) {}
std::uint64_t AllocationScope::Allocations() const { return AllocationCount() - m_StartCount; }
std::uint64_t AllocationScope::Bytes() const { return AllocatedBytes() - m_StartBytes; }

void ReportAllocations(benchmark::State& state, const AllocationScope& allocs, const char* name) {
    const double count = static_cast<double>(allocs.Allocations());
    state.counters[name] = benchmark::Counter(count, benchmark::Counter::kAvgIterations);
}
}  // namespace bench
