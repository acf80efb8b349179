// Device objects by index, and the reference-counted set of device-resource
// records whose last release hands each record's resource description back
// to the device object it came from.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"

namespace orrery {

struct ResourceDescription {
    uint8_t bytes[64];
};
static_assert(sizeof(ResourceDescription) == 64);

class DeviceObject {
public:
    virtual ~DeviceObject() = default;
    // Takes back a copy of a description that a released record held.
    virtual void TakeBackDescription(const ResourceDescription& description, uint16_t label) = 0;
};

// The global table; an index at or above the count gives null.
DeviceObject* DeviceObjectTable_Get(uint32_t index);
// Places an object at an index (null clears it); the table grows as needed.
void DeviceObjectTable_Set(uint32_t index, DeviceObject* object);
void DeviceObjectTable_Clear();

struct DeviceResourceRecord {
    void* first;                             // owned, label 2
    void* second;                            // owned, label 2
    const ResourceDescription* description;  // optional
    uint32_t deviceIndex;
};

struct RefCountedRecordSet {
    RefCountedHeader header;
    LabeledArray<DeviceResourceRecord> records;
};

inline constexpr uint16_t kDeviceRecordBlockLabel = 2;

// Drops one reference; the release that saw 1 frees every record's blocks,
// hands the descriptions back, frees the array and the holder.
void RefCountedRecordSet_Release(RefCountedRecordSet* holder);

}  // namespace orrery
