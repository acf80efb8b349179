// A block of run-time instance ids reserved at once for a batch of objects
// that a worker creates.
#pragma once

#include <cstdint>

#include "core/labeled_array.h"

namespace orrery {

struct InstanceIdBlock {
    LabeledArray<uint64_t> objects;  // one entry per object
    LabeledArray<uint64_t> extra;    // one entry per object
    int32_t kind;
    int32_t firstId;    // the block's first id; the rest follow in steps of -2
    int64_t lastIndex;  // ids in the block - 1
};

inline constexpr uint16_t kInstanceIdBlockLabel = 44;

// Sizes both arrays for n objects and moves the run-time id counter down by
// 2 x (n x countPerObject) in one step (by 2 when that product is not positive).
InstanceIdBlock* InstanceId_ReserveBlock(InstanceIdBlock* record, int64_t n, int32_t kind,
                                         int64_t countPerObject);
void InstanceIdBlock_Destroy(InstanceIdBlock* record);

}  // namespace orrery
