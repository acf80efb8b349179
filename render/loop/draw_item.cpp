#include "render/loop/draw_item.h"

#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

void Reference(DrawSharedBlock* block, SharedBlockRef* ref) {
    ref->block = block;
    if (block == nullptr) {
        ref->firstCountWord = 0;
        ref->secondCount = 0;
        return;
    }
    RefCounted_Retain(&block->refHeader);
    ref->firstCountWord = block->firstCount << 1;
    ref->secondCount = block->secondCount;
}

// Gathered block lists below 2000 bytes stay on the stack.
constexpr int32_t kStackGatherEntries = 249;
constexpr MemoryLabel kTempLabel = 1;

}  // namespace

void DrawItem_Init(const RenderNodeSource* source, uint8_t queueByte, uint32_t sortKey, DrawItem* item) {
    item->anchorIndexA = 0xFFFF;
    item->passDataB = 0;
    item->probeIndex = 0xFFFF;
    item->passDataC = 0;
    item->anchorBounds = kDefaultAnchorBounds;
    item->callbackFlags = 0;
    item->lightFlags = 0;
    item->listLevel = 0;
    item->queueByte = 255;
    item->membershipMask = 0;
    item->passHalf = 0;
    item->sourceData = 0;
    item->itemSheets = {};  // the draw callbacks read it; only their registration sets it
    std::memcpy(&item->nodeData, &source->nodeData, sizeof(RenderNodeData));
    item->sortKeyLow = static_cast<uint16_t>(sortKey & 0xFFFFu);
    item->sortKeyHigh = static_cast<uint8_t>((sortKey >> 16) & 0xFFu);
    item->passDataA = 0;
    item->sourceValue = source->RenderNodeSource_GetItemValue();
    item->queueByte = queueByte;
    item->source = source;
}

void DrawItem_InitWithSharedData(const RenderNodeSource* source, uint8_t queueByte, uint32_t sortKey,
                                 DrawItem* item) {
    DrawItem_Init(source, queueByte, sortKey, item);
    DrawSharedBlock* block = source->sharedBlock;
    DrawItem_SetSharedBlocks(&block, 1, nullptr, item);
    item->listLevel = 0;
    item->sourceInstanceId = 0;
}

void DrawItem_SetSharedBlocks(DrawSharedBlock* const* blocks, int32_t count, ScratchArena* arena,
                              DrawItem* item) {
    if (count <= 1) {
        Reference(count == 1 ? blocks[0] : nullptr, &item->sharedRef);
        return;
    }
    const uint32_t bytes = static_cast<uint32_t>(count) * sizeof(SharedBlockRef);
    auto* entries = static_cast<SharedBlockRef*>(ScratchArena_Allocate(arena, bytes));
    item->sharedRef.block = entries;
    item->sharedRef.firstCountWord = 1;
    item->sharedRef.secondCount = 0;
    // Slots usually repeat one block: a run of the same block takes its
    // references in one atomic add, as many as the entries it fills.
    int32_t j = 0;
    while (j < count) {
        DrawSharedBlock* block = blocks[j];
        int32_t end = j + 1;
        while (end < count && blocks[end] == block) ++end;
        const SharedBlockRef entry = block == nullptr
                                         ? SharedBlockRef{nullptr, 0, 0}
                                         : SharedBlockRef{block, block->firstCount << 1, block->secondCount};
        if (block != nullptr) block->refHeader.count.fetch_add(uint32_t(end - j), std::memory_order_relaxed);
        for (; j < end; ++j) entries[j] = entry;
    }
}

void DrawItem_GatherSharedBlocks(const RenderNodeSource* renderer, ScratchArena* arena, DrawItem* item) {
    const int32_t count = renderer->RenderNodeSource_GetPartCount();
    if (count <= 0) {
        DrawItem_SetSharedBlocks(nullptr, 0, arena, item);
        return;
    }
    DrawSharedBlock* stackBlocks[kStackGatherEntries];
    DrawSharedBlock** blocks = stackBlocks;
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
    if (onHeap) MemoryLabel_Release(blocks, kTempLabel, __FILE__, __LINE__);
}

}  // namespace orrery
