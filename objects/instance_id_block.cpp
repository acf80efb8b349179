/*
 * Reserves a run of instance ids with one atomic step of the shared counter, so blocks reserved at
 * the same time from several threads never overlap.
 */
#include "objects/instance_id_block.h"

#include "objects/engine_object.h"

namespace orrery {

InstanceIdBlock* InstanceId_ReserveBlock(InstanceIdBlock* record, int64_t n, int32_t kind,
                                         int64_t countPerObject) {
    const uint64_t size = n > 0 ? static_cast<uint64_t>(n) : 0;
    LabeledArray_Init(record->objects, kInstanceIdBlockLabel);
    LabeledArray_Init(record->extra, kInstanceIdBlockLabel);
    LabeledArray_Resize(record->objects, size);
    LabeledArray_Resize(record->extra, size);
    record->kind = kind;
    int64_t ids = 0;
    // A product that overflows, or is zero or negative, still reserves one id.
    if (__builtin_mul_overflow(n, countPerObject, &ids) || ids <= 0) ids = 1;
    const auto step = static_cast<int64_t>(0 - 2 * static_cast<uint64_t>(ids));  // wraps, never overflows
    const int64_t before = InstanceIdCounter.fetch_add(step, std::memory_order_relaxed);
    // With n 3, countPerObject 2 and the counter at -100, the step is -12, firstId is -102,
    // lastIndex is 5 and the last id, -112, equals the new counter.
    record->firstId = static_cast<int32_t>(static_cast<uint64_t>(before - 2));
    record->lastIndex = ids - 1;
    return record;
}

void InstanceIdBlock_Destroy(InstanceIdBlock* record) {
    LabeledArray_FreeAndReset(record->objects);
    LabeledArray_FreeAndReset(record->extra);
}

}  // namespace orrery
