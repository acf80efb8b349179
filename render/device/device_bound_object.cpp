/*
 * Tears a render object down in a fixed order: the pending request, then the wait and early
 * release that the current device's kind calls for, then the CPU-side state, and last any handle
 * the resource still holds. With no current device the wait and early release are skipped.
 */
#include "render/device/device_bound_object.h"

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(DeviceBoundObject, RootClassDescriptor_Get(), 3764,
                                "holds device resources and a pending request, rebuilt on the device")

void DeviceBoundMember_Destroy(DeviceResourceMember* member) {
    if (!member->handle.IsNull()) DeviceMember_ReleaseOnDevice(member, false);
}

DeviceBoundObject::~DeviceBoundObject() {
    if (pendingRequest != nullptr) {
        AsyncOperation_Release(pendingRequest);
        pendingRequest = nullptr;
    }
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        // The GPU may still read the resource on these devices.
        const int32_t kind = device->GetCapabilities().deviceKind;
        if (kind == kDeviceKindWaitIdleA || kind == kDeviceKindReleaseOnDevice) Device_WaitIdle(device);
        // This release leaves the handle null, so the DeviceBoundMember_Destroy call below finds
        // nothing to do and the resource goes back to the device once.
        if (kind == kDeviceKindReleaseOnDevice) DeviceMember_ReleaseOnDevice(&resource, true);
    }
    DeviceMember_Destroy(&state);
    DeviceBoundMember_Destroy(&resource);
}

void DeviceBoundObject_Destroy(DeviceBoundObject* object, uint32_t flags) {
    object->~DeviceBoundObject();
    if (flags & 1) MemoryLabel_Release(object, kDeviceBoundObjectLabel, __FILE__, __LINE__);
}

}  // namespace orrery
