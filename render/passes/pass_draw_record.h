// The draw orders of the render side: PassDrawRecord_Less orders the draws
// of material passes of draw items (nearer render queues first, then
// priority, then a coarse distance, then resources), and
// SortKey32_CompareSecondWord is the first criterion of the parallel sort of
// 32-byte keys, under which unset ordering words compare equal.
#pragma once

#include <bit>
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

// Whether record ra (index a) draws before record rb (index b), the records'
// items in `items`. A strict order: distinct records never compare equal.
inline bool PassDrawRecord_Before(const DrawItem* items, const PassDrawRecord& ra, int32_t a,
                                  const PassDrawRecord& rb, int32_t b) {
    if (ra.primaryKey != rb.primaryKey) return ra.primaryKey < rb.primaryKey;
    if (ra.priority != rb.priority) return ra.priority < rb.priority;
    // Sign and high exponent bits: a coarse distance class.
    const uint32_t ca = std::bit_cast<uint32_t>(ra.distance) >> 24;
    const uint32_t cb = std::bit_cast<uint32_t>(rb.distance) >> 24;
    if (ca != cb) return ca < cb;
    if (ra.secondaryKey != rb.secondaryKey) return ra.secondaryKey > rb.secondaryKey;
    // Farther first. Unordered distances (NaN) decide nothing and leave the
    // order to the later keys, so the order stays strict.
    if (ra.distance > rb.distance) return true;
    if (ra.distance < rb.distance) return false;
    const uint16_t ka = items[ra.itemIndex].sortKeyLow;
    const uint16_t kb = items[rb.itemIndex].sortKeyLow;
    if (ka != kb) return ka > kb;
    return a < b;
}

// The same through record indices into the context's array.
inline bool PassDrawRecord_Less(const PassDrawSortContext* context, int32_t a, int32_t b) {
    return PassDrawRecord_Before(context->items, context->records[a], a, context->records[b], b);
}

// A key of the parallel sort; its second word orders.
struct SortKey32 {
    uint32_t words[8];
};
static_assert(sizeof(SortKey32) == 32);

inline constexpr uint32_t kSortWordUnsetMask = 0xFFFFF000u;
// -1 / 0 / +1; two unset words (top 20 bits all ones) compare equal.
int SortKey32_CompareSecondWord(const SortKey32* a, const SortKey32* b);

}  // namespace orrery
