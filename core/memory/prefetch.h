// Asking for memory before it is read. Loops that visit records out of
// memory order (a sorted draw order, renderers scattered over the heap) call
// Memory_PrefetchLines a few entries ahead, so that a large scene does not
// wait on memory at every entry. A hint only: nothing is read, and an
// address that is not mapped is ignored.
#pragma once

#include <cstddef>

namespace orrery {

inline constexpr size_t kCacheLineBytes = 64;

// Always inlined: a prefetch has no effect the compiler can see, so an
// out-of-line function that only prefetches would be dropped as dead.
[[gnu::always_inline]] inline void Memory_PrefetchLines(const void* at, size_t bytes) {
    const char* first = static_cast<const char*>(at);
    for (size_t offset = 0; offset < bytes; offset += kCacheLineBytes) __builtin_prefetch(first + offset);
}

}  // namespace orrery
