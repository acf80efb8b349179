// The draw orders of the render side: PassDrawRecord_Less orders the draws
// of material passes of draw items (nearer render queues first, then
// priority, then a coarse distance, then resources), and
// SortKey32_CompareSecondWord is the first criterion of the parallel sort of
// 32-byte keys, under which unset ordering words compare equal.
#pragma once

#include <cstdint>

#include "render/loop/draw_item.h"

namespace orrery {

// One draw of one material pass of one DrawItem.
struct PassDrawRecord {
    int32_t itemIndex;  // into the render list's DrawItem array
    int16_t priority;
    float distance;  // to the camera
    uint32_t secondaryKey;
    uint32_t primaryKey;  // render queue position
};

struct PassDrawSortContext {
    const DrawItem* items;
    const PassDrawRecord* records;
};

// Whether record a draws before record b (record indices into the context's
// array). A strict order: distinct records never compare equal.
bool PassDrawRecord_Less(const PassDrawSortContext* context, int32_t a, int32_t b);

// A key of the parallel sort; its second word orders.
struct SortKey32 {
    uint32_t words[8];
};
static_assert(sizeof(SortKey32) == 32);

inline constexpr uint32_t kSortWordUnsetMask = 0xFFFFF000u;
// -1 / 0 / +1; two unset words (top 20 bits all ones) compare equal.
int SortKey32_CompareSecondWord(const SortKey32* a, const SortKey32* b);

}  // namespace orrery
