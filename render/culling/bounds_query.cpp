/*
 * Collects, by a linear walk over the global service's entries, the records whose boxes overlap a
 * query box, so the cost grows with the number of entries.
 */
#include "render/culling/bounds_query.h"

#include <cmath>

#include "core/memory/memory_label.h"

namespace orrery {

BoundsQueryService::BoundsQueryService() { LabeledArray_Init(entries, kMemoryLabelNewDelete); }
BoundsQueryService::~BoundsQueryService() { LabeledArray_FreeAndReset(entries); }

BoundsQueryService* BoundsQuery_Global() {
    // Built on the first call and destroyed at program exit.
    static BoundsQueryService service;
    return &service;
}

namespace {

// A NaN anywhere selects nothing.
bool AxisTouches(float centerA, float extentA, float centerB, float extentB) {
    // Equality counts as touching: centres 0 and 3 with extents 1 and 2 give 3 <= 3.
    return std::fabs(centerA - centerB) <= extentA + extentB;
}
bool Touches(const AABB& a, const AABB& b) {
    return AxisTouches(a.center.x, a.extent.x, b.center.x, b.extent.x) &&
           AxisTouches(a.center.y, a.extent.y, b.center.y, b.extent.y) &&
           AxisTouches(a.center.z, a.extent.z, b.center.z, b.extent.z);
}

}  // namespace

void BoundsQuery_Collect(BoundsQueryService* service, const AABB* bounds, BoundsQueryFilter filter, int32_t limit,
                         LabeledArray<BoundsQueryRecord>* out) {
    if (limit <= 0) return;
    LabeledArray_FreeAndReset(*out);
    for (const BoundsQueryEntry& entry : service->entries) {
        // The limit counts collected records, not tested entries, so rejected entries don't use it
        // up.
        if (out->count >= static_cast<uint64_t>(limit)) break;
        if (!Touches(entry.bounds, *bounds)) continue;
        if (filter != nullptr && !filter(entry.record)) continue;
        LabeledArray_PushBack(*out, entry.record);
    }
}

}  // namespace orrery
