/*
 * Forwards waits and flushes to the device, and gives up the buffer or bytes a member holds.
 */
#include "gfx/device/device_member.h"

namespace orrery {

void Device_WaitIdle(GraphicsDevice* device) { device->WaitIdle(); }

void GraphicsDevice_FlushCommands() {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->FlushCommands();
}

void DeviceMember_ReleaseOnDevice(DeviceResourceMember* member, bool immediate) {
    if (member->handle.IsNull()) return;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyBuffer(member->handle);
    // Cleared even without a device, so a repeated call returns at the null check.
    member->handle = {};
    member->releasedImmediately = immediate ? 1 : 0;
}

void DeviceMember_Destroy(DeviceStateMember* member) { LabeledArray_FreeAndReset(member->bytes); }

}  // namespace orrery
