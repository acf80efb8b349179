// Per-eye views and projections (from the stereo device unless made
// explicit), the script-supplied alternate projections and the device-space
// motion history.
#include <cstring>

#include "gfx/device/device_use_state.h"
#include "gfx/device/graphics_device.h"
#include "math/culling.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "services/logging/log_report.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

namespace {
// Eye slots are two; anything else reads the right eye (callers check).
int32_t Slot(int32_t eye) { return eye == 0 ? 0 : 1; }
}  // namespace

// The device's view is copied into the camera only while eyeViewSource is 0 and stereo is enabled;
// otherwise the stored matrix is returned as it stands. The result points into the camera, so a
// later refresh changes what a held pointer reads.
const float* Camera_GetEyeWorldToCamera(Camera* c, int32_t eye) {
    const int32_t e = Slot(eye);
    if (c->eyeViewSource == 0 && g_xrDevice && Camera_IsStereoEnabled(c, false))
        std::memcpy(c->eyeWorldToCamera[e], XrDevice_GetEyeWorldToCamera(g_xrDevice, c->instanceId, e), 64);
    return c->eyeWorldToCamera[e];
}

const float* Camera_GetEyeProjection(Camera* c, int32_t eye) {
    const int32_t e = Slot(eye);
    if (c->eyeProjectionIsImplicit && g_xrDevice && Camera_IsStereoEnabled(c, false)) {
        std::memcpy(c->eyeProjection[e], XrDevice_GetEyeProjection(g_xrDevice, c->instanceId, e), 64);
        // Marks the slot as filled; an explicit set raises the same flag.
        c->eyeProjectionValid[e] = 1;
    }
    return c->eyeProjection[e];
}

// Refused with a warning, and nothing stored, while the device's stereo rendering mode is not 0.
void Camera_SetEyeProjection(Camera* c, int32_t eye, const float* matrix) {
    if (g_xrDevice && XrDevice_GetStereoRenderingMode(g_xrDevice) != 0) {
        LogRecord record;
        record.message =
            "Cannot set the eye projection of a camera while the stereo device renders in single pass";
        record.file = __FILE__;
        record.line = __LINE__;
        record.mode = kLogKindValueWarning;
        record.instanceId = c->instanceId;
        LogReport(record);
        return;
    }
    const int32_t e = Slot(eye);
    std::memcpy(c->eyeProjection[e], matrix, 64);
    c->eyeProjectionValid[e] = 1;
    // One flag serves both eyes, so setting one also stops the device refresh of the other, which
    // keeps the matrix it last held.
    c->eyeProjectionIsImplicit = 0;
}

// Both getters run first, so the product (projection times view) is rebuilt from refreshed inputs
// on each call.
const float* Camera_GetEyeViewProjection(Camera* c, int32_t eye) {
    const int32_t e = Slot(eye);
    const float* view = Camera_GetEyeWorldToCamera(c, e);
    Matrix4x4_Multiply(Camera_GetEyeProjection(c, e), view, c->eyeViewProjection[e]);
    return c->eyeViewProjection[e];
}

// Builds a column-major frame for a screen point: the camera's first two world axes, then the
// ray's direction in place of the third axis, then the ray's origin as the translation.
float* Camera_GetEyeMatrix(Camera* c, float* out, const float* screenPoint, int32_t eye) {
    Ray ray{};
    Camera_ScreenPointToRay(c, &ray, screenPoint[0], screenPoint[1], eye);
    float cameraToWorld[16];
    // Any eye other than 0 or 1 falls back to the camera's mono view.
    Matrix_InvertAffine(eye == 0 || eye == 1 ? Camera_GetEyeWorldToCamera(c, eye) : Camera_GetWorldToCamera(c),
                        cameraToWorld);
    const float frame[16] = {cameraToWorld[0], cameraToWorld[1], cameraToWorld[2], 0.0f,
                             cameraToWorld[4], cameraToWorld[5], cameraToWorld[6], 0.0f,
                             ray.direction.x,  ray.direction.y,  ray.direction.z,  0.0f,
                             ray.origin.x,     ray.origin.y,     ray.origin.z,     1.0f};
    std::memcpy(out, frame, sizeof frame);
    return out;
}

// Eye 2 stands for the mono projection and is tested before Slot, which would otherwise turn it
// into the right eye.
void Camera_SetAlternateProjection(Camera* c, int32_t eye, const float* matrix) {
    if (eye == 2) {
        std::memcpy(c->alternateProjection, matrix, 64);
        c->hasAlternateProjection = 1;
        return;
    }
    const int32_t e = Slot(eye);
    std::memcpy(c->alternateEyeProjection[e], matrix, 64);
    c->hasAlternateEyeProjection[e] = 1;
}

// Without an alternate, the regular projection is returned, and that call may refresh it from the
// settings or the device.
const float* Camera_GetAlternateProjection(Camera* c, int32_t eye) {
    if (eye == 2) return c->hasAlternateProjection ? c->alternateProjection : Camera_GetProjection(c);
    const int32_t e = Slot(eye);
    return c->hasAlternateEyeProjection[e] ? c->alternateEyeProjection[e] : Camera_GetEyeProjection(c, e);
}

CameraDeviceEyeSwitch Camera_SwitchDeviceEye(int32_t eye) {
    if (g_xrDevice == nullptr || XrDevice_GetStereoRenderingMode(g_xrDevice) != 0) return {0, false};
    // The current pass is read before it is replaced, so that Camera_RestoreDeviceEye can put it
    // back. The early return above carries false, which makes the restore a no-op.
    const CameraDeviceEyeSwitch eyeSwitch{XrDevice_GetPass(g_xrDevice), true};
    XrDevice_SetPass(g_xrDevice, eye);
    return eyeSwitch;
}

// An invalid eye leaves `out` untouched, so the caller has to have filled it or checked the eye
// beforehand.
void Camera_StereoMatrixQuery(Camera* c, int32_t eye, float* out) {
    if (!Camera_IsValidEye(eye)) return;
    std::memcpy(out, Camera_GetEyeViewProjection(c, eye), 16 * sizeof(float));
}

int32_t Camera_GetDeviceEye(const Camera* c) {
    if (!Camera_IsRenderable(c, false)) return 2;
    // The device counts its eyes from 1 and keeps 0 until it is on one.
    const int32_t deviceEye = GfxDevice_GetStereoEye(GetGraphicsDevice());
    // Device eye 1 becomes 0 and 2 becomes 1; anything else, including the device's 0, becomes 2,
    // the mono index.
    return deviceEye == 1 || deviceEye == 2 ? deviceEye - 1 : 2;
}

void Camera_RestoreDeviceEye(const CameraDeviceEyeSwitch& eyeSwitch) {
    if (eyeSwitch.switched && g_xrDevice != nullptr) XrDevice_SetPass(g_xrDevice, eyeSwitch.savedEye);
}

// Gives the previous and latest matrices the same value, so that comparing them shows no motion
// until a later update. A mono camera keeps its per-eye history and per-eye alternates.
void Camera_ResetMotionMatrices(Camera* c) {
    float device[16];
    std::memcpy(device, Camera_GetProjection(c), sizeof(device));
    // The conversion works in place, hence the local copy: the camera's own projection must stay
    // in its unconverted form.
    GraphicsDevice_ToDeviceProjection(device);
    float m[16];
    Matrix4x4_Multiply(device, Camera_GetWorldToCamera(c), m);
    std::memcpy(c->previousDeviceViewProjection, m, sizeof(m));
    std::memcpy(c->latestDeviceViewProjection, m, sizeof(m));
    if (Camera_IsStereoEnabled(c, false)) {
        for (int32_t e = 0; e < 2; ++e) {
            std::memcpy(device, Camera_GetEyeProjection(c, e), sizeof(device));
            GraphicsDevice_ToDeviceProjection(device);
            Matrix4x4_Multiply(device, Camera_GetEyeWorldToCamera(c, e), m);
            std::memcpy(c->previousEyeDeviceViewProjection[e], m, sizeof(m));
            std::memcpy(c->latestEyeDeviceViewProjection[e], m, sizeof(m));
            c->hasAlternateEyeProjection[e] = 0;
        }
    }
    c->hasAlternateProjection = 0;
}

// Only the history in use moves on: both eyes in one copy for a stereo camera, the single matrix
// otherwise. The latest matrix is left in place, so it has to be advanced before a new one is
// written over it.
void Camera_AdvanceMotionMatrices(Camera* c) {
    if (Camera_IsStereoEnabled(c, false)) {
        std::memcpy(c->previousEyeDeviceViewProjection, c->latestEyeDeviceViewProjection,
                    sizeof(c->previousEyeDeviceViewProjection));
    } else {
        std::memcpy(c->previousDeviceViewProjection, c->latestDeviceViewProjection,
                    sizeof(c->previousDeviceViewProjection));
    }
}

}  // namespace orrery
