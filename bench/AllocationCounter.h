#pragma once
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
}  // namespace bench
