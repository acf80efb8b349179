// Field of view and the physical camera: the mode switch, the field of view
// derived from the focal length and back, and the gate-fitted effective
// field of view and lens shift.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "render/camera/camera.h"
#include "services/logging/log_report.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Process-wide latch: exchange lets one caller see false, so the refusal is logged once even when
// several threads hit it.
std::atomic<bool> g_fieldOfViewRefusalLogged{false};

void MarkProjectionDirty(Camera* c) { c->projectionDirty = c->nonObliqueDirty = 1; }

// The null check comes first because the later terms use the device. Camera kinds other than
// ordinary and stereo keep their own field of view.
bool DeviceDrivesFieldOfView(const Camera* c) {
    return g_xrDevice && XrDevice_DrivesFieldOfView(g_xrDevice) && Camera_IsStereoEnabled(c, false) &&
           (c->cameraKind == kCameraKindOrdinary || c->cameraKind == kCameraKindStereo);
}

}  // namespace

// Asking for the current state returns before any notification or dirty flag. Switching off acts
// only from physical mode, so a custom projection survives it, and the derived field of view stays
// in place.
void Camera_SwitchLensModel(Camera* c, bool on) {
    if (on) {
        if (c->projectionMode == kProjectionPhysical) return;
        ChangeNotify_Fire(c);
        MarkProjectionDirty(c);
        c->projectionMode = kProjectionPhysical;
        c->orthographic = 0;
        Camera_ApplyLensFocalLength(c);
    } else {
        if (c->projectionMode != kProjectionPhysical) return;
        ChangeNotify_Fire(c);
        MarkProjectionDirty(c);
        c->projectionMode = kProjectionStandard;
    }
}

void Camera_ApplyLensFocalLength(Camera* c) {
    const float halfHeight = 0.5f * c->sensorSize[1];
    const float shortest = halfHeight / std::tan(kLensMaxAngle);
    // Limits the focal length to what the angle limits allow for this sensor height. A NaN fails
    // both comparisons and becomes the longest allowed length.
    c->focalLength =
        shortest > c->focalLength ? shortest : std::min(halfHeight / std::tan(kLensMinAngle), c->focalLength);
    // Derived from the limited length, so the two agree: 50 with a sensor height of 24 gives about
    // 26.99 degrees.
    c->fieldOfView = Lens_AngleFromFocalLength(c->focalLength, c->sensorSize[1]);
    MarkProjectionDirty(c);
    Camera_ApplyLensFit(c);
}

// Writes only derived values and leaves lensShift as set, so it can be repeated. Aspect and sensor
// width must be nonzero, since both end up as divisors. The projection flag is left to the
// callers.
void Camera_ApplyLensFit(Camera* c) {
    c->physicalLensShift[0] = c->lensShift[0];
    c->physicalLensShift[1] = c->lensShift[1];
    // Camera aspect relative to sensor aspect: 3 * 24 / 36 = 2. At r = 1 both fits give the same
    // result, so the strict comparisons below lose nothing.
    const float r = c->aspect * c->sensorSize[1] / c->sensorSize[0];
    bool horizontal = false;
    switch (c->gateFit) {
        case 2:
            horizontal = true;
            break;
        case 3:
            horizontal = r > 1.0f;
            break;
        case 4:
            horizontal = r < 1.0f;
            break;
        default:
            break;
    }
    float gateHeight;
    if (horizontal) {
        c->physicalLensShift[1] = c->lensShift[1] * r;
        gateHeight = c->sensorSize[0] / c->aspect;
    } else {
        c->physicalLensShift[0] = c->lensShift[0] / r;
        gateHeight = c->sensorSize[1];
    }
    c->physicalFieldOfView = Lens_AngleFromFocalLength(c->focalLength, gateHeight);
    c->nonObliqueDirty = 1;
}

float* Camera_GetLensViewSize(const Camera* c, float* out) {
    out[2] = kLensUnit;
    if (c->projectionMode != kProjectionPhysical) {
        out[0] = out[1] = 0.0f;
        return out;
    }
    // The half-angle in double, its tangent in single precision.
    const float halfAngle = static_cast<float>(0.5 * c->physicalFieldOfView * kDegreesToRadians);
    // Full view height at distance 1, which turns a shift fraction into a length. With a
    // half-angle tangent of 0.12, shifts (0.2, 0.4) and aspect 3, the result is x = 0.144 and y =
    // 0.096.
    const float t = 2.0f * std::tan(halfAngle);
    out[1] = t * c->physicalLensShift[1];
    out[0] = t * c->physicalLensShift[0] * c->aspect;
    return out;
}

float* Camera_GetEffectiveLensShift(const Camera* c, float* out) {
    const float* shift =
        c->projectionMode == kProjectionPhysical ? c->physicalLensShift : kCameraDefaultLensShift;
    out[0] = shift[0];
    out[1] = shift[1];
    return out;
}

void Camera_StoreFieldOfView(Camera* c, float value) {
    if (DeviceDrivesFieldOfView(c)) {
        if (!g_fieldOfViewRefusalLogged.exchange(true)) {
            Camera_ReportNamed(
                c, kLogKindError,
                "Cannot set the field of view of camera '%s' while it renders to the stereo display device",
                __FILE__, __LINE__);
        }
        return;
    }
    // NaN stays NaN through the clamp of loaded data; the comparison below then
    // counts it as a change.
    const float v =
        std::isnan(value) ? value : std::clamp(value, kCameraMinFieldOfView, kCameraMaxFieldOfView);
    if (!(v == c->fieldOfView)) {
        ChangeNotify_Fire(c);
        c->fieldOfView = v;
    }
    // Marked even when the value is unchanged, unlike the notification.
    MarkProjectionDirty(c);
    if (c->projectionMode == kProjectionPhysical) {
        // Works back from angle to length: 40 degrees and height 24 give about 32.97.
        // Camera_ApplyLensFocalLength is not used, as it would derive the angle again.
        c->focalLength = Lens_FocalLengthFromAngle(v, c->sensorSize[1]);
        Camera_ApplyLensFit(c);
    }
}

float Camera_GetFieldOfViewXR(Camera* c) {
    if (!DeviceDrivesFieldOfView(c)) return c->fieldOfView;
    const float d = XrDevice_GetFieldOfView(g_xrDevice);
    // Saves the camera's own value when the device's differs. Without the comparison a second read
    // would replace the saved 60 with the device's 100.
    if (!(d == c->fieldOfView)) c->fieldOfViewBeforeOverride = c->fieldOfView;
    c->fieldOfView = d;
    return d;
}

void Camera_ResetFieldOfViewRefusalForTests() { g_fieldOfViewRefusalLogged = false; }

}  // namespace orrery
