// A render object bound to device resources: an engine object with a
// secondary base through which the device code reaches it. It holds a
// pending asynchronous request, a device resource and CPU-side device
// state; destroying it waits for devices that may still use the resource.
#pragma once

#include <cstdint>

#include "gfx/device/device_member.h"
#include "objects/async/async_operation.h"
#include "objects/identity/engine_object.h"

namespace orrery {

inline constexpr uint16_t kDeviceBoundObjectLabel = 12;

// What the device code sees of the object.
class DeviceBoundInterface {
public:
    virtual ~DeviceBoundInterface() = default;
    virtual bool IsDeviceBound() const { return true; }
};

class DeviceBoundObject : public EngineObject, public DeviceBoundInterface {
public:
    explicit DeviceBoundObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    ~DeviceBoundObject() override;

    AsyncOperation* pendingRequest = nullptr;  // released on destruction
    DeviceResourceMember resource;             // first member
    DeviceStateMember state;                   // second member
};
ClassRecord* DeviceBoundObject_Class();

// Destroys the object's first member: any handle still held goes back to
// the device.
void DeviceBoundMember_Destroy(DeviceResourceMember* member);
// Deleting destructor: destroys the object; bit 0 of flags also frees it
// with label 12.
void DeviceBoundObject_Destroy(DeviceBoundObject* object, uint32_t flags);

}  // namespace orrery
