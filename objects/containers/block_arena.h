// A bump allocator over a ring of blocks. Allocations are never freed one by
// one; the blocks go when the arena does. Not thread-safe: owners guard it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint16_t kBlockArenaNodeLabel = 83;

struct BlockArenaNode {
    BlockArenaNode* next;
    BlockArenaNode* previous;
    char* blockStart;
    char* cursor;  // next free byte
    uint64_t blockSize;
    uint16_t label;
};

struct BlockArena {
    BlockArenaNode* sentinel;  // ring head; its next is the oldest block
    uint64_t blockCount;
    uint64_t defaultBlockSize;
    uint16_t label;
};

void BlockArena_Construct(BlockArena* arena, uint64_t defaultBlockSize, uint16_t label);
// Appends a block of max(size, default) bytes aligned to 16. Throws
// std::length_error once the arena holds 2147483647 blocks.
void BlockArena_AddBlock(BlockArena* arena, uint64_t size);
// alignment is a power of two.
void* BlockArena_Alloc(BlockArena* arena, uint64_t size, uint64_t alignment);
// Frees every block, every node and the sentinel.
void BlockArena_Destroy(BlockArena* arena);

}  // namespace orrery
