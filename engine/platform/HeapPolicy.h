#pragma once

namespace engine {

// How the process heap hands memory back. glibc raises its threshold for
// serving a block from its own mmap each time such a block is freed, so
// after the first scene change the big buffers (decoded pages, decoders)
// come from the heap, and what a scene frees stays in the process. Keeping
// the threshold fixed sends every large block back to the system when freed.
class HeapPolicy {
public:
    // Call once, first thing in main; a no-op where the C library differs.
    static void ReturnLargeBlocksToTheSystem();
};

}  // namespace engine
