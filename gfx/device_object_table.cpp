/*
 * Keeps a growing global table of device pointers and tears down record sets when their last
 * reference goes. The teardown uses the table to find the device that gets each description, so
 * devices must still be entered by then.
 */
#include "gfx/device_object_table.h"

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr uint16_t kDeviceTableLabel = 2;

LabeledArray<DeviceObject*>& Table() {
    static LabeledArray<DeviceObject*> table = [] {
        LabeledArray<DeviceObject*> t;
        LabeledArray_Init(t, kDeviceTableLabel);
        return t;
    }();
    return table;
}

}  // namespace

DeviceObject* DeviceObjectTable_Get(uint32_t index) {
    const LabeledArray<DeviceObject*>& table = Table();
    return index < table.count ? table[index] : nullptr;
}

void DeviceObjectTable_Set(uint32_t index, DeviceObject* object) {
    LabeledArray<DeviceObject*>& table = Table();
    const uint64_t old = table.count;
    if (index >= old) {
        // Widened before adding, so the highest 32-bit index does not wrap to size 0. Setting
        // index 3 in an empty table gives 4 slots, with 0 to 2 null.
        LabeledArray_Resize(table, uint64_t{index} + 1);
        for (uint64_t i = old; i < table.count; ++i) table[i] = nullptr;
    }
    table[index] = object;
}

void DeviceObjectTable_Clear() { LabeledArray_FreeAndReset(Table()); }

void RefCountedRecordSet_Release(RefCountedRecordSet* holder) {
    // fetch_sub answers the count before the decrement, so 1 marks the last holder;
    // acquire-release order makes the other holders' writes visible before the teardown.
    if (holder->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    for (DeviceResourceRecord& record : holder->records) {
        MemoryLabel_Release(record.first, kDeviceRecordBlockLabel, __FILE__, 899);
        record.first = nullptr;
        MemoryLabel_Release(record.second, kDeviceRecordBlockLabel, __FILE__, 900);
        record.second = nullptr;
        if (record.description != nullptr) {
            const ResourceDescription copy = *record.description;
            // With no device at the index the description is dropped, while the record's blocks
            // are freed all the same.
            if (DeviceObject* device = DeviceObjectTable_Get(record.deviceIndex))
                device->TakeBackDescription(copy, holder->header.label);
        }
    }
    LabeledArray_Free(holder->records);
    // The holder goes as raw memory with no destructor run, so its array has to be freed before
    // this.
    MemoryLabel_Release(holder, holder->header.label, __FILE__, 77);
}

}  // namespace orrery
