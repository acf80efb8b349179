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

namespace orrery {

// Bounds of the lens block's settings (the setters clamp into them).
inline constexpr float kLensRangeMin = 0.7f;   // aperture range
inline constexpr float kLensRangeMax = 32.0f;
inline constexpr float kLensMinimum = 0.1f;    // focus distance, sensor sides
inline constexpr float kLensUnit = 1.0f;
inline constexpr float kLensSignedMin = -1.0f;
// The widest and narrowest vertical half-angles a focal length may give, in
// radians (half of 179 and of 1e-5 degrees).
inline constexpr float kLensMaxAngle = 179.0f * 0.5f * 3.14159265358979f / 180.0f;
inline constexpr float kLensMinAngle = 1e-5f * 0.5f * 3.14159265358979f / 180.0f;

// Conversions between a focal length and an angle of view through a sensor
// side, and between vertical and horizontal angles; angles in degrees. A zero
// focal length, angle or aspect answers 0 rather than dividing by it.
float Lens_AngleFromFocalLength(float focalLength, float sensorSize);
float Lens_FocalLengthFromAngle(float angle, float sensorSize);
float Lens_AngleDividedByAspect(float angle, float aspect);
float Lens_AngleMultipliedByAspect(float angle, float aspect);

}  // namespace orrery
