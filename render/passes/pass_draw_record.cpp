#include "render/passes/pass_draw_record.h"

#include <bit>

namespace orrery {

bool PassDrawRecord_Less(const PassDrawSortContext* context, int32_t a, int32_t b) {
    const PassDrawRecord& ra = context->records[a];
    const PassDrawRecord& rb = context->records[b];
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
    const uint16_t ka = context->items[ra.itemIndex].sortKeyLow;
    const uint16_t kb = context->items[rb.itemIndex].sortKeyLow;
    if (ka != kb) return ka > kb;
    return a < b;
}

int SortKey32_CompareSecondWord(const SortKey32* a, const SortKey32* b) {
    const uint32_t wa = a->words[1];
    const uint32_t wb = b->words[1];
    if ((wa & kSortWordUnsetMask) == kSortWordUnsetMask && (wb & kSortWordUnsetMask) == kSortWordUnsetMask)
        return 0;
    return wa > wb ? 1 : (wa < wb ? -1 : 0);
}

}  // namespace orrery
