#include "engine/platform/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void HeapPolicy::ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // glibc's initial threshold; setting it at all turns the raising off.
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace engine
