// Whether a camera renders in stereo, and how.
#include <cmath>

#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

// Non-zero makes KindStereo false, so a stereo-kind camera must then pass the target test like the
// others.
uint8_t g_stereoCameraKindDisabled = 0;

namespace {

// Tolerances of the custom-eye-view test.
constexpr float kEyeAxisTolerance = 1e-3f;
// Scaled by the device's factor and added to the fixed part: a factor of 1 allows a distance of
// 0.001 + 0.0001 = 0.0011.
constexpr float kEyeDistanceFactor = 1e-3f;
constexpr float kEyeDistanceTolerance = 1e-4f;

bool DeviceStereo(const Camera* c) {
    return g_xrDevice && XrDevice_IsEnabled(g_xrDevice) && c->stereoEyeMask != 0 &&
           XrDevice_IsActive(g_xrDevice);
}
bool KindStereo(const Camera* c) { return !g_stereoCameraKindDisabled && c->cameraKind == kCameraKindStereo; }
// A camera that draws into a texture qualifies only while Camera_RenderStereo has it marked.
bool TargetAllows(const Camera* c) { return !Camera_ResolveTargetTexture(c) || c->inStereoRender; }

}  // namespace

// Two halves must hold: stereo is on, and this camera may take part. force replaces only the
// first, so a camera with a target texture can still be refused.
bool Camera_IsStereoEnabled(const Camera* c, bool force) {
    return (g_screenState.stereo || DeviceStereo(c) || force) && (KindStereo(c) || TargetAllows(c));
}

bool Camera_SupportsSinglePassStereo(const Camera* c) {
    return Camera_IsStereoEnabled(c, false) && g_xrDevice && XrDevice_SupportsSinglePass(g_xrDevice);
}

// Repeats the enabled test without force, then rules out cameras whose eyes cannot share one pass.
bool Camera_UsesSinglePassStereo(const Camera* c) {
    if (!((g_screenState.stereo || DeviceStereo(c)) && (KindStereo(c) || TargetAllows(c)))) return false;
    if (c->eyeViewSource == 1) return false;
    // Explicit eye projections are acceptable only if both eyes also have an alternate one.
    if (!c->eyeProjectionIsImplicit && !(c->hasAlternateEyeProjection[0] && c->hasAlternateEyeProjection[1]))
        return false;
    const bool deviceSinglePass = g_xrDevice && XrDevice_SupportsSinglePass(g_xrDevice);
    // Mask 3 means both eyes are drawn; with fewer, the device itself has to support a single
    // pass.
    if (!(c->stereoEyeMask == 3 || (Camera_IsStereoEnabled(c, false) && deviceSinglePass))) return false;
    return !(g_xrDevice && XrDevice_SinglePassBlocked(g_xrDevice));
}

// Returns 0 where no single-pass method applies, including for a device mode other than 1 or 2.
int32_t Camera_GetStereoMethod(const Camera* c) {
    if (!Camera_IsStereoEnabled(c, false) || !Camera_UsesSinglePassStereo(c) || !g_xrDevice ||
        !XrDevice_SupportsSinglePass(g_xrDevice))
        return 0;
    switch (XrDevice_GetStereoRenderingMode(g_xrDevice)) {
        case 1:
            return g_capabilityRecord.preferredSinglePassMethod;
        case 2:
            return g_capabilityRecord.secondSinglePassMethod ? 2 : 0;
        default:
            return 0;
    }
}

// True if both stored eye views match the device's within the tolerances; false without a device.
bool Camera_TestCustomEyeViews(Camera* c) {
    if (!g_xrDevice) return false;
    const float tolerance = XrDevice_GetRenderScale(g_xrDevice) * kEyeDistanceFactor + kEyeDistanceTolerance;
    const float toleranceSquared = tolerance * tolerance;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    if (TransformComponent* transform = c->owner ? GameEntity_TransformComponent(c->owner) : nullptr) {
        if (transform->transform.tree) {
            TransformTree_CompletePendingFence(transform->transform.tree);
            Matrix4x4f world;
            TransformTree_WorldMatrix(transform->transform, &world);
            for (int axis = 0; axis < 3; ++axis) {
                const float* col = world.m + axis * 4;
                // The length of a world matrix column is the scale along that axis. Without an
                // owner or a tree the scale stays 1.
                scale[axis] = std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
            }
        }
    }
    for (int eye = 0; eye < 2; ++eye) {
        const float* device = XrDevice_GetEyeWorldToCamera(g_xrDevice, c->instanceId, eye);
        const float* stored = c->eyeWorldToCamera[eye];
        // The comparison is written negated so that a NaN counts as a mismatch instead of slipping
        // through.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                if (!(std::fabs(stored[col * 4 + row] - device[col * 4 + row]) < kEyeAxisTolerance))
                    return false;
        float lengthSquared = 0.0f;
        for (int row = 0; row < 3; ++row) {
            // Takes the camera's scale out of the offset: at scale 2, a difference of 0.002 counts
            // as 0.001.
            const float d = (stored[12 + row] - device[12 + row]) / scale[row];
            lengthSquared += d * d;
        }
        if (!(lengthSquared <= toleranceSquared)) return false;
    }
    return true;
}

}  // namespace orrery
