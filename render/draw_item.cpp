/*
 * Starts a draw item from zeroed memory and, on request, takes a counted reference to the
 * context's shared block.
 */
#include "render/draw_item.h"

#include <cstring>

namespace orrery {

void DrawItem_Init(DrawItem* item, const DrawRenderContext* context, uint32_t key) {
    std::memset(static_cast<void*>(item), 0, sizeof(DrawItem));
    item->context = context;
    item->key = key;
}

void DrawItem_InitWithSharedData(const DrawRenderContext* context, uint8_t pass, uint32_t key,
                                 DrawItem* item) {
    DrawItem_Init(item, context, key);
    item->pass = pass;
    DrawSharedData* shared = context != nullptr ? context->sharedData : nullptr;
    item->shared = shared;
    if (shared != nullptr) {
        shared->refCount.fetch_add(1, std::memory_order_relaxed);
        // Keeps bit 0 and stores the count above it. Widening to 64 bits before the shift keeps
        // the top bit: 0x80000000 becomes 0x100000000 instead of 0.
        item->countWord = (item->countWord & 1u) | (uint64_t{shared->firstCount} << 1);
        item->secondCount = shared->secondCount;
    } else {
        item->countWord &= 1u;
        item->secondCount = 0;
    }
    item->pendingByte = 0;
    item->pendingWord = 0;
}

}  // namespace orrery
