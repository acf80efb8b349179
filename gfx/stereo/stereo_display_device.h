// The stereo display device (a head-mounted display) as render-target
// binding asks it for the eyes' viewports. A global that may be null: with
// no device the queries answer that there is nothing to apply. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

class StereoDisplayDevice {
public:
    virtual ~StereoDisplayDevice() = default;
    // The eye's (0 or 1) viewport for the normalised rectangle, normalised;
    // false when the device gives none.
    virtual bool GetEyeViewport(int32_t eye, int32_t kind, const float* normalized4, float* out4) = 0;
    // Rewrites the rectangle into the one the display shows.
    virtual void GetViewportRect(float* rect4, bool normalized) = 0;
};

// Null when there is none; Set returns the previous one.
StereoDisplayDevice* StereoDisplayDevice_Get();
StereoDisplayDevice* StereoDisplayDevice_Set(StereoDisplayDevice* device);

// False (out untouched) without a device.
bool StereoDisplay_GetEyeViewport(StereoDisplayDevice* device, int32_t eye, int32_t kind,
                                  const float* normalized4, float* out4);
// Nothing without a device.
void StereoDisplay_GetViewportRect(StereoDisplayDevice* device, float* rect4, bool normalized);

}  // namespace orrery
