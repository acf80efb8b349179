/*
 * Hands out memory by advancing a cursor through the newest block, and appends a block when the
 * request does not fit. Blocks hang on a circular list around a sentinel that owns no memory, so
 * its previous link is the newest block and its next link the oldest. Construction must come
 * first; destruction walks the ring from the oldest block.
 */
#include "objects/containers/block_arena.h"

#include <algorithm>
#include <stdexcept>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr uint64_t kMaxBlockCount = 2147483647;

// The node links to itself, so a lone sentinel already forms a valid empty ring.
BlockArenaNode* NewNode() {
    auto* node = static_cast<BlockArenaNode*>(MemoryLabel_Allocate(
        sizeof(BlockArenaNode), alignof(BlockArenaNode), kBlockArenaNodeLabel, __FILE__, __LINE__));
    *node = BlockArenaNode{node, node, nullptr, nullptr, 0, kBlockArenaNodeLabel};
    return node;
}

}  // namespace

void BlockArena_Construct(BlockArena* arena, uint64_t defaultBlockSize, uint16_t label) {
    arena->sentinel = NewNode();
    arena->blockCount = 0;
    arena->defaultBlockSize = defaultBlockSize;
    arena->label = label;
}

void BlockArena_AddBlock(BlockArena* arena, uint64_t size) {
    if (arena->blockCount == kMaxBlockCount) throw std::length_error("BlockArena: too many blocks");
    BlockArenaNode* node = NewNode();
    const uint64_t bytes = std::max(size, arena->defaultBlockSize);
    node->blockStart = static_cast<char*>(MemoryLabel_Allocate(bytes, 16, arena->label, __FILE__, __LINE__));
    node->cursor = node->blockStart;
    node->blockSize = bytes;
    // Replaces the node's own label with the block's, which Destroy needs to release the block;
    // the node itself goes back under kBlockArenaNodeLabel.
    node->label = arena->label;
    BlockArenaNode* last = arena->sentinel->previous;
    node->previous = last;
    node->next = arena->sentinel;
    last->next = node;
    arena->sentinel->previous = node;
    ++arena->blockCount;
}

void* BlockArena_Alloc(BlockArena* arena, uint64_t size, uint64_t alignment) {
    // Block starts are aligned to 16; a stricter alignment gets room to pad in
    // a fresh block too.
    const uint64_t slack = alignment > 16 ? alignment - 16 : 0;
    // On an empty ring the newest node is the sentinel, which has no block to allocate from.
    if (arena->blockCount == 0) BlockArena_AddBlock(arena, size + slack);
    BlockArenaNode* block = arena->sentinel->previous;
    const auto paddingIn = [alignment](const BlockArenaNode* b) {
        const auto cursor = reinterpret_cast<uintptr_t>(b->cursor);
        // Rounds up with a mask, hence the power of two: a cursor ending at 100 with alignment 16
        // rounds to 112, a padding of 12.
        return static_cast<uint64_t>(((cursor + alignment - 1) & ~(alignment - 1)) - cursor);
    };
    uint64_t padding = paddingIn(block);
    const uint64_t room = static_cast<uint64_t>(block->blockStart + block->blockSize - block->cursor);
    if (room < padding + size) {
        // Room left in the older block is abandoned, since later calls look only at the newest
        // one.
        BlockArena_AddBlock(arena, size + slack);
        block = arena->sentinel->previous;
        padding = paddingIn(block);
    }
    char* result = block->cursor + padding;
    block->cursor += padding + size;
    return result;
}

void BlockArena_Destroy(BlockArena* arena) {
    if (arena->sentinel == nullptr) return;
    BlockArenaNode* node = arena->sentinel->next;
    while (node != arena->sentinel) {
        // Read before the node holding the link is released.
        BlockArenaNode* next = node->next;
        MemoryLabel_Release(node->blockStart, node->label, __FILE__, __LINE__);
        MemoryLabel_Release(node, kBlockArenaNodeLabel, __FILE__, __LINE__);
        node = next;
    }
    MemoryLabel_Release(arena->sentinel, kBlockArenaNodeLabel, __FILE__, __LINE__);
    arena->sentinel = nullptr;
    arena->blockCount = 0;
}

}  // namespace orrery
