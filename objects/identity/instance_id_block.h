// A block of run-time instance ids reserved at once for a batch of objects
// that a worker creates.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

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

// The ids of `copies` copies of `items` source items, reserved in one step:
// copy c of item k gets (base - k x idStride - c) x 2 + offset, every id of
// the block lies in [lowest, highest], and the clone table that holds the
// copies places copy c of item k at k x tableStride + c.
struct InstanceIdBlockRange {
    int32_t base;
    int32_t idStride;
    int32_t tableStride;
    int32_t offset;
    int32_t lowest;
    int32_t highest;
    uint32_t sourceInstanceId;
};
// False (nothing reserved) for items or copies below 1, or more ids than
// 32-bit ids can hold.
bool InstanceIdBlock_Reserve(InstanceIdBlockRange* out, int64_t items, uint32_t sourceInstanceId,
                             int64_t copies);
inline int32_t InstanceIdBlock_IdOf(const InstanceIdBlockRange& range, int64_t item, int64_t copy) {
    return static_cast<int32_t>((range.base - item * range.idStride - copy) * 2 + range.offset);
}

}  // namespace orrery
