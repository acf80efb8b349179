// What the engine keeps about its own use of one device, beside the device:
// the values it last gave the calls that set them, read back where a pass
// saves and restores them and where a clear needs the bound mip and slice.
// The device is not asked: it holds no state for the engine.
//
//   GfxDevice_SetStereoTargetMode(device, 2);       // the call, then the state
//   const int32_t saved = GfxDevice_GetStereoTargetMode(device);
//
// Each device's state is touched only by the thread that drives the device.
#pragma once

#include <cstdint>

namespace orrery {

class GraphicsDevice;
struct RenderTargetSetup;

struct DeviceUseState {
    int32_t stereoTargetMode = 0;  // 0 none, 1, 2 or 3
    int32_t stereoEye = 0;         // 1 left, 2 right; 0 before any
    bool stereoAuxValue = false;
    int32_t boundMip = 0;    // of the last target binding the device accepted
    int32_t boundSlice = 0;  // -1: every slice
};

// The state of the device's use (fresh for a device not yet used); it lives
// until the device is destroyed.
DeviceUseState& DeviceUseState_Of(GraphicsDevice* device);
// Forgets the device's state; the device's destruction calls it.
void DeviceUseState_Forget(GraphicsDevice* device);

// The device calls that keep the state above.
void GfxDevice_SetStereoTargetMode(GraphicsDevice* device, int32_t mode);
void GfxDevice_SetStereoAuxValue(GraphicsDevice* device, bool value);
void GfxDevice_SetStereoEye(GraphicsDevice* device, int32_t eye);
// Binds the targets; the mip and slice are kept when the device accepts them.
bool GraphicsDevice_SetRenderTargets(GraphicsDevice* device, const RenderTargetSetup& setup);

inline int32_t GfxDevice_GetStereoTargetMode(GraphicsDevice* device) {
    return DeviceUseState_Of(device).stereoTargetMode;
}
inline bool GfxDevice_GetStereoAuxValue(GraphicsDevice* device) { return DeviceUseState_Of(device).stereoAuxValue; }
inline int32_t GfxDevice_GetStereoEye(GraphicsDevice* device) { return DeviceUseState_Of(device).stereoEye; }
// Mip level and slice of the bound target (-1: every slice).
inline int32_t GfxDevice_GetCurrentMip(GraphicsDevice* device) { return DeviceUseState_Of(device).boundMip; }
inline int32_t GfxDevice_GetCurrentSlice(GraphicsDevice* device) { return DeviceUseState_Of(device).boundSlice; }

}  // namespace orrery
