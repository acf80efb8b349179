// An allocator for the standard containers of the library's own bookkeeping
// (which addresses are live objects, which are handle entries): their nodes
// come and go with the objects they track, so they are kept under a label of
// their own rather than the standard library's label 12, whose counts
// callers read to see what their own objects allocate.
#pragma once

#include <cstddef>

#include "core/memory/memory_label.h"

namespace orrery {

inline constexpr MemoryLabel kMemoryLabelBookkeeping = 82;

template <class T>
struct BookkeepingAllocator {
    using value_type = T;
    BookkeepingAllocator() = default;
    template <class U>
    BookkeepingAllocator(const BookkeepingAllocator<U>&) {}
    T* allocate(size_t n) {
        return static_cast<T*>(MemoryLabel_Allocate(MemoryLabel_ArrayBytes(n, sizeof(T)), alignof(T),
                                                    kMemoryLabelBookkeeping, __FILE__, __LINE__));
    }
    void deallocate(T* p, size_t) { MemoryLabel_Release(p, kMemoryLabelBookkeeping, __FILE__, __LINE__); }
    template <class U>
    bool operator==(const BookkeepingAllocator<U>&) const {
        return true;
    }
};

}  // namespace orrery
