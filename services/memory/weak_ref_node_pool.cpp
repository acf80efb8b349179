/*
 * Hands out nodes of one fixed size from a mutex-guarded free list, last freed first, and turns to
 * the labelled allocator only when the list is empty. A request that is too large or cannot be met
 * is logged and ends in Process_FatalExit, so callers get no null to handle.
 */
#include "services/memory/weak_ref_node_pool.h"

#include <cstring>

#include "services/memory/allocator_hub.h"
#include "services/logging/log_report.h"
#include "services/logging/process_exit.h"

namespace orrery {

WeakRefNodePool* WeakRefNodePool_Shared() {
    static WeakRefNodePool* pool = new WeakRefNodePool();  // lives until exit
    return pool;
}

void* WeakRefNodePool_Allocate(WeakRefNodePool* pool, size_t elementSize) {
    std::lock_guard lock(pool->mutex);
    // A node must have room for the link, so a first request of 4 bytes sets the size to 8 on a
    // 64-bit target.
    if (pool->elementSize == 0) pool->elementSize = elementSize < sizeof(void*) ? sizeof(void*) : elementSize;
    if (elementSize > pool->elementSize) {
        LogReport_Simple("Weak-reference node pool asked for a larger node than it holds", __FILE__,
                         __LINE__);
        Process_FatalExit();
    }
    if (void* node = pool->freeList) {
        std::memcpy(&pool->freeList, node, sizeof(void*));
        --pool->pooled;
        return node;
    }
    void* node = AllocLabeled(LabelledAllocator_Instance(), pool->elementSize, 8, kWeakRefNodeLabel, 0,
                              __FILE__, __LINE__);
    if (node == nullptr) {
        LogReport_Simple("Out of memory allocating a weak-reference node", __FILE__, __LINE__);
        Process_FatalExit();
    }
    ++pool->allocated;
    return node;
}

void WeakRefNodePool_Free(WeakRefNodePool* pool, void* node) {
    if (node == nullptr) return;
    std::lock_guard lock(pool->mutex);
    // Overwrites the node's first bytes, so the caller must be done with its contents.
    std::memcpy(node, &pool->freeList, sizeof(void*));
    pool->freeList = node;
    ++pool->pooled;
}

}  // namespace orrery
