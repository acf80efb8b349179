// The draw item a render pass fills per draw, and the block of per-frame data
// its render context shares with every item it starts. The reference count of
// the shared block changes atomically; the rest belongs to the render thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orrery {

struct DrawSharedData {
    std::atomic<int32_t> refCount;
    uint32_t firstCount;
    uint32_t secondCount;
};

struct DrawRenderContext {
    DrawSharedData* sharedData;  // null when the pass has none
};

struct DrawItem {
    const DrawRenderContext* context;
    uint32_t key;
    uint8_t pass;
    uint8_t pad0[3];
    DrawSharedData* shared;
    uint64_t countWord;  // bit 0 the item's own flag, above it twice the shared first count
    uint32_t secondCount;
    uint8_t pendingByte;
    uint8_t pad1[3];
    uint32_t pendingWord;
    uint8_t reserved[432 - 44];
};
static_assert(sizeof(DrawItem) == 432);
static_assert(offsetof(DrawItem, countWord) == 24);

// A fresh item for the context: zero apart from the context, key and pass.
void DrawItem_Init(DrawItem* item, const DrawRenderContext* context, uint32_t key);
// DrawItem_Init, then the context's shared block taken into the item (one
// more reference) with its two counts; no block leaves both counts 0.
void DrawItem_InitWithSharedData(const DrawRenderContext* context, uint8_t pass, uint32_t key,
                                 DrawItem* item);

}  // namespace orrery
