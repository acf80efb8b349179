// Device-side members that render objects hold, and the device waits their
// destruction needs. A resource member keeps the device buffer it fills,
// which must go back to the device; a state member keeps CPU-side bytes the
// device reads.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

// Devices whose resources may still be in use by queued GPU work when an
// object dies: the destroyer waits for them to go idle first.
inline constexpr int32_t kDeviceKindWaitIdleA = 11;
inline constexpr int32_t kDeviceKindReleaseOnDevice = 17;

struct DeviceResourceMember {
    BufferHandle handle{};  // null: nothing held on the device
    uint8_t releasedImmediately = 0;
};

struct DeviceStateMember {
    LabeledArray<uint8_t> bytes{};
};

// Waits until the device has finished all submitted work.
void Device_WaitIdle(GraphicsDevice* device);
// Submits the current device's recorded work (nothing without a device).
void GraphicsDevice_FlushCommands();
// Destroys the member's buffer on the device now (immediate: without
// deferring to the end of the frame).
void DeviceMember_ReleaseOnDevice(DeviceResourceMember* member, bool immediate);
// Frees the state member's bytes.
void DeviceMember_Destroy(DeviceStateMember* member);

}  // namespace orrery
