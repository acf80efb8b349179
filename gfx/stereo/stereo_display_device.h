// The stereo display device (a head-mounted display) as render-target
// binding asks it for the eyes' viewports. It is the same record the cameras
// use (XrDevice): one device, two sets of calls. A global that may be null:
// with no device the queries answer that there is nothing to apply. Main
// thread.
#pragma once

#include <cstdint>

#include "gfx/stereo/xr_device.h"

namespace orrery {

using StereoDisplayDevice = XrDevice;

// The device in g_xrDevice, null when there is none; Set returns the
// previous one.
StereoDisplayDevice* StereoDisplayDevice_Get();
StereoDisplayDevice* StereoDisplayDevice_Set(StereoDisplayDevice* device);

// The eye's (0 or 1) viewport for the normalised rectangle, normalised.
// False (out untouched) without a device or when it gives none.
bool StereoDisplay_GetEyeViewport(StereoDisplayDevice* device, int32_t eye, int32_t kind,
                                  const float* normalized4, float* out4);
// Rewrites the rectangle into the one the display shows; nothing without a
// device.
void StereoDisplay_GetViewportRect(StereoDisplayDevice* device, float* rect4, bool normalized);

}  // namespace orrery
