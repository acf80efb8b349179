/*
 * Remembers, per device, the last stereo settings and the mip and slice bound, in one table keyed
 * by the device's address. Setters call the device first, then store the value. An entry appears
 * at its first lookup and stays until forgotten.
 */
#include "gfx/device/device_use_state.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "gfx/device/graphics_device.h"
#include "gfx/device/device_surface_record.h"

namespace orrery {
namespace {

// Nodes keep their addresses when the table grows, so a thread may hold its
// device's state while another thread's device is added.
struct DeviceUseTable {
    std::mutex lock;
    std::unordered_map<const GraphicsDevice*, DeviceUseState> states;
};
DeviceUseTable& Table() {
    static DeviceUseTable* table = new DeviceUseTable();  // outlives devices destroyed at exit
    return *table;
}

}  // namespace

DeviceUseState& DeviceUseState_Of(GraphicsDevice* device) {
    DeviceUseTable& table = Table();
    // Guards the lookup only: the reference is used after unlocking, so threads sharing one device
    // must order their own accesses.
    std::lock_guard<std::mutex> hold(table.lock);
    return table.states[device];
}

void DeviceUseState_Forget(GraphicsDevice* device) {
    DeviceUseTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    // Ends references handed out earlier; without it, a new device at the same address would
    // inherit this state.
    table.states.erase(device);
}

void GfxDevice_SetStereoTargetMode(GraphicsDevice* device, int32_t mode) {
    device->SetStereoTargetMode(mode);
    DeviceUseState_Of(device).stereoTargetMode = mode;
}

void GfxDevice_SetStereoAuxValue(GraphicsDevice* device, bool value) {
    device->SetStereoAuxValue(value);
    DeviceUseState_Of(device).stereoAuxValue = value;
}

void GfxDevice_SetStereoEye(GraphicsDevice* device, int32_t eye) {
    device->SetStereoEye(eye);
    DeviceUseState_Of(device).stereoEye = eye;
}

bool GraphicsDevice_SetRenderTargets(GraphicsDevice* device, const RenderTargetSetup& setup) {
    // A refused bind keeps the mip and slice of the last successful one.
    if (!device->SetRenderTargets(setup)) return false;
    DeviceUseState& state = DeviceUseState_Of(device);
    state.boundMip = setup.mipLevel;
    state.boundSlice = setup.depthSlice;
    return true;
}

}  // namespace orrery
