/*
 * Fills draw items with the geometry blocks they draw, either a renderer's own block or one per
 * part. Each route ends in the header's template, which keeps up to one block in the item itself
 * and puts longer lists in the arena.
 */
#include "render/loop/draw_item.h"

#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// Gathered block lists below 2000 bytes stay on the stack.
constexpr int32_t kStackGatherEntries = 249;
constexpr MemoryLabel kTempLabel = 1;

}  // namespace

void DrawItem_InitWithSharedData(const RenderNodeSource* source, uint8_t queueByte, uint32_t sortKey,
                                 DrawItem* item) {
    DrawItem_Init(source, queueByte, sortKey, item);
    DrawSharedBlock* block = source->sharedBlock;
    // A count of one never reaches the arena allocation, so a null arena is enough.
    DrawItem_SetSharedBlocks(&block, 1, nullptr, item);
    item->listLevel = 0;
    // DrawItem_Init leaves this field unwritten, so a reused slot would keep its old id.
    item->sourceInstanceId = 0;
}

void DrawItem_SetSharedBlocks(DrawSharedBlock* const* blocks, int32_t count, ScratchArena* arena,
                              DrawItem* item) {
    DrawItem_SetSharedBlocksOf(count, arena, item, [blocks](int32_t i) { return blocks[i]; });
}

void DrawItem_GatherSharedBlocks(const RenderNodeSource* renderer, ScratchArena* arena, DrawItem* item) {
    const int32_t count = renderer->RenderNodeSource_GetPartCount();
    if (count <= 0) {
        DrawItem_SetSharedBlocks(nullptr, 0, arena, item);
        return;
    }
    DrawSharedBlock* stackBlocks[kStackGatherEntries];
    DrawSharedBlock** blocks = stackBlocks;
    // 249 pointers of 8 bytes take 1992 bytes; a renderer with 250 parts goes to the heap.
    const bool onHeap = count > kStackGatherEntries;
    if (onHeap)
        blocks = static_cast<DrawSharedBlock**>(
            MemoryLabel_Allocate(static_cast<size_t>(count) * sizeof(DrawSharedBlock*), alignof(void*),
                                 kTempLabel, __FILE__, __LINE__));
    for (int32_t i = 0; i < count; ++i) {
        DrawSharedBlock* part = renderer->RenderNodeSource_GetPartBlock(i);
        blocks[i] = part != nullptr ? part : renderer->sharedBlock;
    }
    DrawItem_SetSharedBlocks(blocks, count, arena, item);
    // The pointers are copied into the item's record by now.
    if (onHeap) MemoryLabel_Release(blocks, kTempLabel, __FILE__, __LINE__);
}

}  // namespace orrery
