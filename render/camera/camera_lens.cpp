/*
 * Fills a lens block with its defaults and converts between focal lengths and angles of view. The
 * conversions work on half the angle, where the tangent is half the sensor side over the focal
 * length, and take and return whole angles in degrees.
 */
#include "render/camera/camera_lens.h"

#include <cmath>

namespace orrery {

void CameraLens_Reset(CameraLens* lens, int32_t gateFit) {
    lens->sensitivity = 200;
    lens->exposureTime = 0.005f;
    lens->fNumber = 16.0f;
    lens->focusDistance = 10.0f;
    lens->focalLength = 50.0f;
    lens->bladeCount = 5;
    lens->fNumberRange[0] = 2.0f;
    lens->fNumberRange[1] = 11.0f;
    lens->lensFactors[0] = 0.25f;
    lens->lensFactors[1] = 0.0f;
    lens->sensorSize[0] = 36.0f;
    lens->sensorSize[1] = 24.0f;
    lens->lensShift[0] = lens->lensShift[1] = 0.0f;
    lens->gateFit = gateFit;
}

namespace {
constexpr float kHalf = 0.5f;
constexpr float kDegreesPerRadian = 57.2957795f;
constexpr float kRadiansPerDegree = 0.0174532925f;
}  // namespace

// A 24 side at focal length 50 gives 2 * atan(12 / 50), about 27 degrees.
float Lens_AngleFromFocalLength(float focalLength, float sensorSize) {
    if (focalLength == 0.0f) return 0.0f;
    return 2.0f * std::atan(sensorSize * kHalf / focalLength) * kDegreesPerRadian;
}

float Lens_FocalLengthFromAngle(float angle, float sensorSize) {
    if (angle == 0.0f) return 0.0f;
    return sensorSize * kHalf / std::tan(angle * kHalf * kRadiansPerDegree);
}

// The tangent is scaled, not the angle: 90 degrees over aspect 2 gives about 53.1, not 45.
float Lens_AngleDividedByAspect(float angle, float aspect) {
    if (aspect == 0.0f) return 0.0f;
    return 2.0f * std::atan(std::tan(angle * kHalf * kRadiansPerDegree) / aspect) * kDegreesPerRadian;
}

float Lens_AngleMultipliedByAspect(float angle, float aspect) {
    return 2.0f * std::atan(std::tan(angle * kHalf * kRadiansPerDegree) * aspect) * kDegreesPerRadian;
}

}  // namespace orrery
