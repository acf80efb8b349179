/*
 * Hands out reusable slot records and keeps their memory until the table is destroyed.
 * SlotRecordPool_Acquire pops the slot's free list or allocates a record; Device_ReleaseSlotRecord
 * pushes the record back once its use count reaches zero. A new record also joins the shared list
 * and stays there, and release and execution look it up on that list before they read or write it.
 */
#include "gfx/passes/slot_record_pool.h"

#include <new>

namespace orrery {

SlotRecordTable* g_slotRecordTable = nullptr;

void SlotRecordTable_CreateGlobal() {
    if (g_slotRecordTable == nullptr) g_slotRecordTable = new SlotRecordTable();
}

// Takes no lock and frees records that are still in use as well, so it must run when no other
// thread uses the table.
void SlotRecordTable_DestroyGlobal() {
    SlotRecordTable* table = g_slotRecordTable;
    if (table == nullptr) return;
    g_slotRecordTable = nullptr;
    for (SlotRecord* record = table->shared; record != nullptr;) {
        // The link is read first because the record holding it is about to be freed. The record
        // came from placement new, so its destructor is called by hand.
        SlotRecord* next = record->nextShared;
        record->~SlotRecord();
        MemoryLabel_Release(record, kSlotRecordLabel, __FILE__, __LINE__);
        record = next;
    }
    delete table;
}

SlotRecord* SlotRecordPool_Acquire(SlotRecordTable* table, int32_t index) {
    if (table == nullptr || index < 0 || index >= kSlotRecordIndexCount) return nullptr;
    std::lock_guard<std::mutex> guard(table->lock);
    SlotRecord* record = table->freeLists[index];
    if (record != nullptr) {
        table->freeLists[index] = record->nextFree;
        record->nextFree = nullptr;
    } else {
        void* block = MemoryLabel_Allocate(sizeof(SlotRecord), alignof(SlotRecord), kSlotRecordLabel, __FILE__,
                                           __LINE__);
        if (block == nullptr) return nullptr;
        record = new (block) SlotRecord();
        record->index = index;
        record->nextShared = table->shared;
        table->shared = record;
    }
    // Reused and new records both arrive here with a count of 0, so the caller holds the single
    // use.
    record->useCount.fetch_add(1, std::memory_order_acq_rel);
    return record;
}

void Device_RegisterSlotRecord(GraphicsDevice*, SlotRecord* record, int32_t index, int32_t value) {
    record->index = index;
    record->value = value;
}

namespace {

// Only records the table made are touched: scripts hand the address back.
bool IsKnown(const SlotRecordTable* table, const SlotRecord* record) {
    // Compares addresses without reading through `record`, so a foreign or null pointer just gives
    // false. The caller must hold the table's lock, and the walk grows with the number of records
    // made.
    const SlotRecord* known = table->shared;
    while (known != nullptr && known != record) known = known->nextShared;
    return known != nullptr;
}

}  // namespace

void Device_ReleaseSlotRecord(GraphicsDevice*, SlotRecord* record, int32_t value) {
    SlotRecordTable* table = g_slotRecordTable;
    if (table == nullptr) return;
    std::lock_guard<std::mutex> guard(table->lock);
    if (!IsKnown(table, record)) return;
    record->value = value;
    // A record already back on its list has no use left to release.
    if (record->useCount.load(std::memory_order_acquire) == 0) return;
    // fetch_sub returns the count before the subtraction: 1 means this was the last use, while 2
    // leaves one use and keeps the record off the free list.
    if (record->useCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    record->nextFree = table->freeLists[record->index];
    table->freeLists[record->index] = record;
}

void DeviceRecord_Execute(GraphicsDevice* device, SlotRecord* record, int32_t mode) {
    SlotRecordTable* table = g_slotRecordTable;
    if (device == nullptr || table == nullptr) return;
    int32_t index = 0, value = 0;
    {
        // Index and value are copied under the lock and the device is called after it is dropped.
        // std::mutex is not recursive, so a device call that released a record with the lock held
        // would deadlock.
        std::lock_guard<std::mutex> guard(table->lock);
        if (!IsKnown(table, record)) return;
        index = record->index;
        value = record->value;
    }
    device->ExecuteSlotRecord(reinterpret_cast<uint64_t>(record), index, value, mode);
}

}  // namespace orrery
