/*
 * Reserves runs of run-time ids by moving the shared counter down in one atomic step, so
 * concurrent callers get separate runs without a lock. The range form borrows the array-carrying
 * form for a single object, frees the arrays at once and keeps just the id arithmetic. Destroying
 * a record does not give its ids back.
 */
#include "objects/identity/instance_id_block.h"

#include "objects/identity/engine_object.h"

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
    if (__builtin_mul_overflow(n, countPerObject, &ids) || ids <= 0) ids = 1;
    // For 15 ids the step is -30: with the counter at -100 the block runs from -102 down to -130,
    // and the next block starts at -132.
    const auto step = static_cast<int64_t>(0 - 2 * static_cast<uint64_t>(ids));  // wraps, never overflows
    const int64_t before = InstanceIdCounter.fetch_add(step, std::memory_order_relaxed);
    record->firstId = static_cast<int32_t>(static_cast<uint64_t>(before - 2));
    record->lastIndex = ids - 1;
    return record;
}

bool InstanceIdBlock_Reserve(InstanceIdBlockRange* out, int64_t items, uint32_t sourceInstanceId,
                             int64_t copies) {
    int64_t ids = 0;
    // All refusals come before the counter moves, so they use up no ids. The cap of 2^29 ids spans
    // 2^30 id values, since ids are two apart.
    if (items < 1 || copies < 1 || __builtin_mul_overflow(items, copies, &ids) || ids > (int64_t{1} << 29))
        return false;
    InstanceIdBlock block;
    InstanceId_ReserveBlock(&block, 1, 0, ids);
    InstanceIdBlock_Destroy(&block);
    // Run-time ids are even and negative: the block runs down from firstId.
    out->base = block.firstId / 2;
    // Items lie back to back: with 3 copies, item 0 takes base to base - 2 and item 1 starts at
    // base - 3.
    out->idStride = static_cast<int32_t>(copies);
    out->tableStride = static_cast<int32_t>(copies);
    out->offset = 0;
    out->highest = block.firstId;
    out->lowest = static_cast<int32_t>(block.firstId - 2 * (ids - 1));
    out->sourceInstanceId = sourceInstanceId;
    return true;
}

void InstanceIdBlock_Destroy(InstanceIdBlock* record) {
    LabeledArray_FreeAndReset(record->objects);
    LabeledArray_FreeAndReset(record->extra);
}

}  // namespace orrery
