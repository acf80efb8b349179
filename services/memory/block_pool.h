// BlockPool: fixed-size blocks recycled through a free list kept in the
// blocks' first word. Blocks are given back without a call:
//
//   void* block = BlockPool_Alloc(&pool, 96);
//   *static_cast<void**>(block) = pool.freeList;   // give back
//   pool.freeList = block;
//
// BlockPool_Give does exactly that. Blocks are never returned to the heap.
// A pool has no lock: each pool belongs to one thread's code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct BlockPool {
    void* freeList;
    size_t blockSize;  // 0 until the first allocation fixes it
    uint16_t label;
    uint64_t blocksMade;
};

// A block of blockSize bytes (alignment 16); every call on one pool passes
// the same size.
void* BlockPool_Alloc(BlockPool* pool, size_t blockSize);

inline void BlockPool_Give(BlockPool* pool, void* block) {
    *static_cast<void**>(block) = pool->freeList;
    pool->freeList = block;
}

// Blocks on the free list now.
size_t BlockPool_FreeCount(const BlockPool* pool);

}  // namespace orrery
