#ifdef __EMSCRIPTEN__
// The browser build counts every global operator new, so the bench can show
// that a steady frame allocates nothing, as the desktop's benchmarks do.
#include "engine/core/CountingNew.inl"
#include "engine/platform/WebBridge.h"

unsigned long long engine::WebBridge::AllocationCount() { return g_CountedNews.load(std::memory_order_relaxed); }
#endif
