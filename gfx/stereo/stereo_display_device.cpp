/*
 * Passes viewport requests on to the XrDevice functions, adding the null check they leave to the
 * caller, and reads or swaps the shared g_xrDevice pointer.
 */
#include "gfx/stereo/stereo_display_device.h"

#include <utility>

namespace orrery {

StereoDisplayDevice* StereoDisplayDevice_Get() { return g_xrDevice; }

// Neither device is freed; the caller decides what happens to the returned one.
StereoDisplayDevice* StereoDisplayDevice_Set(StereoDisplayDevice* device) {
    return std::exchange(g_xrDevice, device);
}

bool StereoDisplay_GetEyeViewport(StereoDisplayDevice* device, int32_t eye, int32_t kind,
                                  const float* normalized4, float* out4) {
    return device != nullptr && XrDevice_GetEyeViewport(device, eye, kind, normalized4, out4);
}

void StereoDisplay_GetViewportRect(StereoDisplayDevice* device, float* rect4, bool normalized) {
    if (device != nullptr) XrDevice_GetEyeViewportRect(device, rect4, normalized);
}

}  // namespace orrery
