// The device's slot-record table: 56-byte records handed out by slot index,
// each slot with its own free list, every record ever made kept on the
// table's shared list until the table goes. A record is registered with
// the device when taken and goes back to its slot's free list when the
// device releases its last use. The table is made at start-up and reached
// through one global pointer (null before and after). The lists are guarded
// by one mutex; any thread may take and release records.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

inline constexpr int32_t kSlotRecordIndexCount = 32;
inline constexpr MemoryLabel kSlotRecordLabel = 6;

struct SlotRecord {
    SlotRecord* nextFree = nullptr;
    SlotRecord* nextShared = nullptr;
    std::atomic<uint32_t> useCount{0};
    int32_t index = -1;
    int32_t value = 0;  // what the device was given with the record
    uint8_t payload[28] = {};
};
static_assert(sizeof(SlotRecord) == 56);

struct SlotRecordTable {
    std::mutex lock;
    SlotRecord* freeLists[kSlotRecordIndexCount] = {};
    SlotRecord* shared = nullptr;
};

extern SlotRecordTable* g_slotRecordTable;

void SlotRecordTable_CreateGlobal();
// Frees every record the table made.
void SlotRecordTable_DestroyGlobal();

// A record of the slot from its free list or newly made, its use count
// raised; null for an index outside the table.
SlotRecord* SlotRecordPool_Acquire(SlotRecordTable* table, int32_t index);

// The device's side of a record: registration keeps the index and value;
// a release with the last use puts the record back on its slot's free list.
// A record the table did not make is left alone.
void Device_RegisterSlotRecord(GraphicsDevice* device, SlotRecord* record, int32_t index, int32_t value);
void Device_ReleaseSlotRecord(GraphicsDevice* device, SlotRecord* record, int32_t value);
// Runs the record on the device in the mode; a record the table did not
// make is not run.
void DeviceRecord_Execute(GraphicsDevice* device, SlotRecord* record, int32_t mode);

}  // namespace orrery
