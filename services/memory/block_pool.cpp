/*
 * Serves blocks from the pool's free list, last given back first, and turns to the labelled
 * allocator only when the list is empty.
 */
#include "services/memory/block_pool.h"

#include "services/memory/allocator_hub.h"

namespace orrery {

void* BlockPool_Alloc(BlockPool* pool, size_t blockSize) {
    if (pool->freeList != nullptr) {
        void* block = pool->freeList;
        // The link overlays the block's first word, so blocks must hold at least a pointer, and a
        // recycled block comes back uncleared.
        pool->freeList = *static_cast<void**>(block);
        return block;
    }
    pool->blockSize = blockSize;
    ++pool->blocksMade;
    return AllocLabeled(LabelledAllocator_Instance(), blockSize, 16, pool->label, 0, __FILE__, __LINE__);
}

size_t BlockPool_FreeCount(const BlockPool* pool) {
    size_t n = 0;
    for (void* block = pool->freeList; block != nullptr; block = *static_cast<void**>(block)) ++n;
    return n;
}

}  // namespace orrery
