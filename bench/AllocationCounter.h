#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

// Counts every global operator new in the benchmark process, so a benchmark
// can prove a steady frame allocates nothing.
namespace bench {
std::uint64_t AllocationCount();
std::uint64_t AllocatedBytes();

class AllocationScope {
public:
    AllocationScope();
    std::uint64_t Allocations() const;
    std::uint64_t Bytes() const;

private:
    std::uint64_t m_StartCount;
    std::uint64_t m_StartBytes;
};

// Sets the counter `name` to the scope's allocations per iteration. Call right
// after the timed loop: setting a counter allocates too.
void ReportAllocations(benchmark::State& state, const AllocationScope& allocs, const char* name);
}  // namespace bench
