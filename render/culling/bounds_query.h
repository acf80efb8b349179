// The spatial query service: world boxes, each with the 16-byte record a
// query hands back, and the collection of the records whose boxes a query box
// overlaps. One global service; the engine objects that take part fill its
// entries. Main thread.
//
//   LabeledArray<BoundsQueryRecord> found;
//   LabeledArray_Init(found, 1);
//   BoundsQuery_Collect(BoundsQuery_Global(), &box, nullptr, 16, &found);
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/culling.h"  // AABB

namespace orrery {

// What a query collects of an entry; its meaning belongs to whoever entered it.
struct BoundsQueryRecord {
    int32_t words[4];
};
static_assert(sizeof(BoundsQueryRecord) == 16);

struct BoundsQueryEntry {
    AABB bounds;  // world space, centre and extent
    BoundsQueryRecord record;
};

struct BoundsQueryService {
    BoundsQueryService();
    ~BoundsQueryService();
    LabeledArray<BoundsQueryEntry> entries;
};

BoundsQueryService* BoundsQuery_Global();

// Whether an entry the box selects is collected.
using BoundsQueryFilter = bool (*)(const BoundsQueryRecord& record);

// A limit of 0 (or below) returns at once, leaving out as it was; otherwise
// out is emptied (its storage released) and receives, in entry order, the
// records of at most limit entries whose boxes overlap bounds (touching
// counts) and that the filter, when given, accepts.
void BoundsQuery_Collect(BoundsQueryService* service, const AABB* bounds, BoundsQueryFilter filter, int32_t limit,
                         LabeledArray<BoundsQueryRecord>* out);

}  // namespace orrery
