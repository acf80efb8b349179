// The shared pool of weak-reference nodes: fixed-size blocks taken from a
// free list, which freed nodes join again; the list grows by allocation.
//
//   void* node = WeakRefNodePool_Allocate(WeakRefNodePool_Shared(), sizeof(WeakRefNode));
//   WeakRefNodePool_Free(WeakRefNodePool_Shared(), node);
//
// A node's first word is the free-list link while it is pooled. Nodes are
// never returned to the allocator. The pool takes a lock of its own, so any
// thread may allocate and free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace orrery {

inline constexpr uint16_t kWeakRefNodeLabel = 58;

struct WeakRefNodePool {
    std::mutex mutex;
    void* freeList = nullptr;
    size_t elementSize = 0;  // fixed by the first allocation
    uint64_t allocated = 0;  // nodes taken from the allocator
    uint64_t pooled = 0;     // nodes on the free list
};

WeakRefNodePool* WeakRefNodePool_Shared();
void* WeakRefNodePool_Allocate(WeakRefNodePool* pool, size_t elementSize);
void WeakRefNodePool_Free(WeakRefNodePool* pool, void* node);

}  // namespace orrery
