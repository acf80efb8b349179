/*
 * Builds a record set by hand with two references and releases it twice, using a stub device that
 * notes what it is handed. The first release must leave the records alone; the second must return
 * one description, from the record whose index has a device.
 */
#include "gfx/device_object_table.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

class Collector final : public DeviceObject {
public:
    void TakeBackDescription(const ResourceDescription& description, uint16_t label) override {
        ++taken;
        lastByte = description.bytes[63];
        lastLabel = label;
    }
    int taken = 0;
    uint8_t lastByte = 0;
    uint16_t lastLabel = 0;
};

TEST(RefCountedRecordSet, LastReleaseHandsDescriptionsBack) {
    Collector device;
    DeviceObjectTable_Set(3, &device);
    ResourceDescription description{};
    // The last of the 64 bytes is marked, so the check shows that the copy reaches the
    // description's end.
    description.bytes[63] = 0x5A;

    auto* holder = static_cast<RefCountedRecordSet*>(
        MemoryLabel_Allocate(sizeof(RefCountedRecordSet), 8, 311, __FILE__, __LINE__));
    holder->header.label = 311;
    // The block is raw memory, so the count and the array are constructed in place before use.
    new (&holder->header.count) std::atomic<uint32_t>(2);
    new (&holder->records) LabeledArray<DeviceResourceRecord>();
    LabeledArray_Init(holder->records, 311);
    for (uint32_t index : {3u, 9u}) {  // 9: past the table, no device
        DeviceResourceRecord r{MemoryLabel_Allocate(8, 8, 2, __FILE__, 1),
                               MemoryLabel_Allocate(8, 8, 2, __FILE__, 2), &description, index};
        LabeledArray_PushBack(holder->records, r);
    }
    RefCountedRecordSet_Release(holder);
    EXPECT_EQ(device.taken, 0);  // another reference remains
    RefCountedRecordSet_Release(holder);
    // Two records but one hand-back: index 3 finds the stub, while index 9 lies past the table's 4
    // slots and is skipped.
    EXPECT_EQ(device.taken, 1);
    EXPECT_EQ(device.lastByte, 0x5A);
    EXPECT_EQ(device.lastLabel, 311);
    EXPECT_EQ(DeviceObjectTable_Get(9), nullptr);
    // The table is global and points at a local object, so it is emptied before that object goes
    // out of scope.
    DeviceObjectTable_Clear();
}

}  // namespace
}  // namespace orrery
