// The physical lens and sensor settings of a view: sensitivity, exposure,
// aperture, focus, focal length and the sensor gate. The camera's state block
// and the view settings of render-side view objects both begin with it, so
// the two keep one layout and one set of defaults.
#pragma once

#include <cstdint>

namespace orrery {

struct CameraLens {
    int32_t sensitivity;
    float exposureTime;  // seconds
    float fNumber;
    float focusDistance;
    float focalLength;  // same unit as sensorSize
    int32_t bladeCount;
    float fNumberRange[2];
    float lensFactors[2];
    float sensorSize[2];  // width, height
    float lensShift[2];   // fractions of the frame
    int32_t gateFit;      // how the sensor gate is fitted to the target's aspect
};
static_assert(sizeof(CameraLens) == 60 && alignof(CameraLens) == 4);

// Writes the defaults a new camera starts with, and the gate fit given.
void CameraLens_Reset(CameraLens* lens, int32_t gateFit);

}  // namespace orrery
