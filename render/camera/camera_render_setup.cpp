// What the device gets before a camera draws: the target made current, the
// view and projection, the built-in camera constants, single-pass stereo and
// the per-eye stereo matrices and viewports.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_validate.h"
#include "image/texture_format_table.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/render_texture_pool.h"
#include "render/device/render_device_state.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"
#include "render/camera/camera_stereo_render.h"

namespace orrery {

// While this is set and its isActive callback exists and returns true, its view scalar replaces
// the camera's own in Camera_GetViewScalar. Null means no provider.
StereoParameterProvider* g_stereoParameterProvider = nullptr;

float Camera_GetViewScalar(const Camera* c) {
    if (g_stereoParameterProvider != nullptr && g_stereoParameterProvider->isActive != nullptr &&
        g_stereoParameterProvider->isActive())
        return g_stereoParameterProvider->viewScalar();
    return c->viewScalar;
}

namespace {

// Both flips are diagonal, so they read the same in row or column order. Multiplying on the left
// negates a row of the other matrix, multiplying on the right negates a column.
constexpr float kFlipZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
constexpr float kFlipY[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Floor for the divisor in Camera_SetStereoEyeConstants: a scale of 0 would otherwise divide by
// zero. With it the size grows at most 100 times before it is clamped to the target.
constexpr float kMinViewportScale = 0.01f;

void Copy4(float* out, float a, float b, float c, float d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

// Size of the bound colour target, else the display's.
void TargetSize(GraphicsDevice* device, int32_t* w, int32_t* h) {
    const DeviceSurfaceRecord* target = device != nullptr ? device->GetColorTarget(0) : nullptr;
    if (target != nullptr) {
        *w = target->width;
        *h = target->height;
    } else {
        *w = g_screenState.width;
        *h = g_screenState.height;
    }
}

// Halves go towards positive infinity, so 2.5 gives 3 and -0.5 gives 0, where std::round would
// give -1.
int32_t RoundHalfUp(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

}  // namespace

bool TextureFormat_IsHdrTarget(int32_t format) {
    // Codes outside 0 to 151 are looked up as format 0, so a negative or too large value never
    // reaches the table as an index.
    const uint32_t code = format < 0 || format > 151 ? 0u : static_cast<uint32_t>(format);
    return TextureFormat_IsFloat(code);
}

void Camera_FillRenderParams(Camera* c, int32_t, CameraRenderParams* out) {
    std::memcpy(out->view, Camera_GetWorldToCamera(c), sizeof(out->view));
    std::memcpy(out->projection, Camera_GetProjection(c), sizeof(out->projection));
    // There is one view here, so the second view is a plain copy of the first.
    std::memcpy(out->secondView, out->view, sizeof(out->secondView));
    Matrix4x4_Multiply(out->projection, out->view, out->viewProjection);
}

CameraRenderParameters* Camera_GetRenderParameters(Camera* c, CameraRenderParameters* out) {
    std::memcpy(out->worldToCamera, Camera_GetWorldToCamera(c), sizeof(out->worldToCamera));
    std::memcpy(out->projection, Camera_GetProjection(c), sizeof(out->projection));
    float inverse[16];
    // The camera's world position is the translation of the inverted view, elements 12 to 14 in
    // column order. An unrotated view with translation (0, 0, -5) gives the position (0, 0, 5).
    Matrix_Invert(out->worldToCamera, inverse);
    out->position[0] = inverse[12];
    out->position[1] = inverse[13];
    out->position[2] = inverse[14];
    out->viewScalar = Camera_GetViewScalar(c);
    return out;
}

void Camera_SetupForRender(Camera* c, GlobalRenderState* state, uint32_t flags) {
    CameraRenderParameters parameters;
    Camera_GetRenderParameters(c, &parameters);
    Camera_SetupRenderTarget(c, state, &parameters, flags);
}

// Shared by the mono path and Camera_SetupStereoPass, which passes eye matrices. The parameters
// may be null: the pool mode, HDR state, output mode and target are still set, but the projection
// is reset and no camera constants are sent.
void Camera_SetupRenderTarget(Camera* c, GlobalRenderState* state, const CameraRenderParameters* p,
                              uint32_t flags) {
    Camera_SetPoolStereoMode(c);
    // Without a target texture the camera counts as not HDR. The result is written both to the
    // camera and to the global feature, so a change from an HDR to an ordinary target clears the
    // bit again.
    const bool hdr =
        c->targetTexture != nullptr &&
        TextureFormat_IsHdrTarget(RenderTargetTexture_ResolveColorFormat(c->targetTexture, true));
    c->targetIsHdr = hdr ? 1 : 0;
    GlobalRenderState_SetFeature(state, kFeatureHdrTarget, hdr);
    RenderDevice_SetLinearOutput(g_globalRenderSettings != nullptr &&
                                 g_globalRenderSettings->colorSpace == 1);
    // Without the per-frame flag the target that is already bound stays bound, which lets a caller
    // set up matrices without touching it.
    if ((flags & kRenderFlagPerFrame) != 0) Camera_ApplyTarget(c);
    if (p == nullptr) {
        RenderDevice_ResetProjection();
        return;
    }
    // Projection and view go to the device before the constants, because
    // Camera_SetBuiltinConstants builds the device's view-projection from the device state and not
    // from the parameters.
    RenderDevice_SetProjectionMatrix(p->projection);
    RenderDevice_SetViewMatrix(p->worldToCamera);
    Camera_SetBuiltinConstants(c, state, p);
}

void Camera_SetBuiltinConstants(Camera* c, GlobalRenderState* state, const CameraRenderParameters* p) {
    // Zero-initialised, so fields skipped below, such as stereoScalarParams without its feature,
    // are sent as zeros.
    BuiltinCameraConstants k{};
    Copy4(k.cameraWorldPosition, p->position[0], p->position[1], p->position[2], 0.0f);
    float flipped[16];
    // Negates the third row of the view, which turns the view-space z axis round. The bottom row
    // stays (0, 0, 0, 1), as the cheaper affine inverse requires.
    Matrix4x4_Multiply(kFlipZ, p->worldToCamera, flipped);
    std::memcpy(k.flippedWorldToCamera, flipped, sizeof(flipped));
    Matrix_InvertAffine(flipped, k.flippedCameraToWorld);

    float rotation[16];
    std::memcpy(rotation, flipped, sizeof(rotation));
    // Dropping the translation leaves the part that turns directions, so the global rotation
    // property does not depend on where the camera stands.
    rotation[12] = rotation[13] = rotation[14] = 0.0f;
    float rotationProperty[16];
    Matrix4x4_Multiply(rotation, kFlipY, rotationProperty);
    RenderState_SetGlobalMatrix(state, kCameraRotationProperty, rotationProperty);

    RenderDeviceState* device = RenderDeviceState_Get();
    Matrix4x4_Multiply(device->matrices.projection, device->matrices.currentView,
                       device->matrices.viewProjection);

    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    const float nearClip = Camera_GetEffectiveNearClip(c);
    const float farClip = Camera_GetEffectiveFarClip(c);
    // A clip distance of 0 gets an inverse of 1 to avoid a division by zero. With near 0 and far
    // 1000 the ratio below is then 1000.
    const float inverseNear = nearClip == 0.0f ? 1.0f : 1.0f / nearClip;
    const float inverseFar = farClip == 0.0f ? 1.0f : 1.0f / farClip;
    Copy4(k.projectionParams, caps.flipsProjection ? -1.0f : 1.0f, nearClip, farClip, inverseFar);

    const RectF pixels = Camera_PixelRect(Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), true),
                                          c->normalizedViewport);
    // The last two values are one plus the size of a pixel: a width of 800 gives 1.00125.
    Copy4(k.screenParams, pixels.width, pixels.height, 1.0f + 1.0f / pixels.width,
          1.0f + 1.0f / pixels.height);

    // For a stored depth d, x * d + y runs from far/near at d = 0 to 1 at d = 1, and z and w are
    // the same pair divided by far. Near 0.3 and far 1000 give about (-3332.333, 3333.333,
    // -3.332333, 3.333333). The arithmetic is in double because x and y are large and nearly
    // cancel when added.
    const double ratio = double(farClip) * double(inverseNear);
    double x = 1.0 - ratio, y = ratio, z = x * double(inverseFar), w = y * double(inverseFar);
    if (caps.reversedDepth) {
        // Reversed depth swaps the two ends, so the pair becomes (ratio - 1, 1): the same clips
        // give about (3332.333, 1, 3.332333, 0.001). The new y and w need the old x and z, hence
        // the temporaries.
        const double rx = -x, ry = x + y, rz = -z, rw = z + w;
        x = rx;
        y = ry;
        z = rz;
        w = rw;
    }
    Copy4(k.depthBufferParams, float(x), float(y), float(z), float(w));

    const float* m = p->projection;
    // Decided from the matrix and not from the camera's mode, so a custom orthographic projection
    // is recognised too. A bottom row of (0, 0, 0, 1) leaves w at 1, while a perspective matrix
    // makes w depend on depth.
    const bool orthographicMatrix = m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
    Copy4(k.orthographicParams, c->orthographicSize * c->aspect, c->orthographicSize, 0.0f,
          orthographicMatrix ? 1.0f : 0.0f);

    std::memcpy(k.projectionMatrix, p->projection, sizeof(k.projectionMatrix));
    Matrix_Invert(p->projection, k.inverseProjectionMatrix);
    // Index 2 is separate from the eye indices 0 and 1 that Camera_SetStereoEyeConstants writes.
    RenderDevice_SetStereoMatrix(2, kStereoMatrixInverseProjection, k.inverseProjectionMatrix);
    RenderDevice_SetStereoMatrix(2, kStereoMatrixFlippedView, rotation);
    RenderDevice_SetStereoMatrix(2, kStereoMatrixInverseFlippedView, k.flippedCameraToWorld);

    if (GlobalRenderState_HasFeature(state, kFeatureFeatureTexture)) {
        // Half the view scalar, negated when the separation sign is 0: a scalar of 0.06 gives
        // -0.03 then and 0.03 otherwise.
        float v = p->viewScalar * 0.5f;
        if (device->camera.stereoSeparationSign == 0.0f) v = -v;
        Copy4(k.stereoScalarParams, v, 0.0f, 0.0f, 0.0f);
    }
    RenderDevice_SetBuiltinCameraConstants(k);
}

namespace {

// The render parameters of the camera's current (eye) matrices.
void EyeParameters(Camera* c, CameraRenderParameters* p) {
    // Reads the fields directly instead of going through the getters, so that the matrices just
    // taken from the eye are used as they stand, without a recomputation.
    std::memcpy(p->worldToCamera, c->worldToCamera, sizeof(p->worldToCamera));
    std::memcpy(p->projection, c->projection, sizeof(p->projection));
    float inverse[16];
    Matrix_Invert(p->worldToCamera, inverse);
    p->position[0] = inverse[12];
    p->position[1] = inverse[13];
    p->position[2] = inverse[14];
    p->viewScalar = Camera_GetViewScalar(c);
}

}  // namespace

bool Camera_SetupStereoPass(Camera* c, GlobalRenderState* state, int32_t, int32_t pass) {
    c->inStereoRender = 1;
    const int32_t method = Camera_GetStereoMethod(c);
    // The matrix state and viewport must be saved before the calls below, which replace the
    // camera's aspect, view and projection with those of the pass. Saved later, the camera's own
    // values would be lost.
    Camera_SaveMatrixState(c, &c->savedMatrixState);
    std::memcpy(c->savedViewport, c->normalizedViewport, sizeof(c->savedViewport));
    Camera_TakeStereoAspect(c, pass, method);
    if (g_xrDevice != nullptr) XrDevice_BeginPass(g_xrDevice, c->instanceId, pass, method);
    Camera_TakeEyeMatrices(c, pass);
    CameraRenderParameters p;
    EyeParameters(c, &p);
    const uint32_t flags = StereoRender_SinglePassFlags(method);
    // Marks the eye's projection as current. A projection left dirty is recomputed on its next
    // read through Camera_GetProjection.
    c->projectionDirty = 0;
    Camera_SetupRenderTarget(c, state, &p, flags);
    // Method 0 draws one eye per pass, and the matrices set above are enough. Other methods also
    // need the constants of the eyes in the mask.
    if (method != 0) Camera_SetStereoEyeConstants(c, GetGraphicsDevice(), method, false);
    c->stereoFeatureFlags = 0;
    return true;
}

// Moves to an eye without saving the camera's matrices or applying its target. If a single-pass
// method can be switched on, the eyes in the mask get their constants together and the eye
// argument plays no part; otherwise that eye's matrices become the camera's and go to the device.
void Camera_SetupStereoEye(Camera* c, int32_t eye) {
    c->inStereoRender = 1;
    const int32_t method = Camera_GetStereoMethod(c);
    const uint32_t flags = StereoRender_SinglePassFlags(method) & ~kRenderFlagPerFrame;
    GraphicsDevice* device = GetGraphicsDevice();
    GlobalRenderState* state = GlobalRenderState_Get();
    const bool applied = SinglePassStereo_Enable(device, state, flags);
    c->stereoFeatureFlags = static_cast<int32_t>(flags);
    if (applied) {
        Camera_SetStereoEyeConstants(c, device, method, false);
        return;
    }
    Camera_TakeEyeMatrices(c, eye);
    CameraRenderParameters p;
    EyeParameters(c, &p);
    RenderDevice_SetProjectionMatrix(p.projection);
    RenderDevice_SetViewMatrix(p.worldToCamera);
    Camera_SetBuiltinConstants(c, state, &p);
}

// Returns false and changes nothing when no single-pass flag is set. If several are set, the first
// one tested wins.
bool SinglePassStereo_Enable(GraphicsDevice*, GlobalRenderState* state, uint32_t flags) {
    int32_t method;
    int bit;
    if ((flags & kRenderFlagSinglePass1) != 0) {
        method = g_capabilityRecord.preferredSinglePassMethod;
        bit = kFeatureSinglePassMethod1;
    } else if ((flags & kRenderFlagSinglePass2) != 0) {
        method = 2;
        bit = kFeatureSinglePassMethod2;
    } else if ((flags & kRenderFlagSinglePass3) != 0) {
        method = g_capabilityRecord.preferredSinglePassMethod;
        bit = kFeatureSinglePassMethod3;
    } else {
        return false;
    }
    RenderDevice_SetSinglePassStereo(method, 0);
    GlobalRenderState_SetFeature(state, bit, true);
    return true;
}

void Camera_BeginSinglePassStereo(Camera* c, GraphicsDevice* device, GlobalRenderState* state, uint32_t flags,
                                  bool scale) {
    // The mode is read back from the device state because, for two of the three flags, Enable
    // takes it from the capability record and not from the flag.
    if (SinglePassStereo_Enable(device, state, flags))
        Camera_SetStereoEyeConstants(c, device, RenderDeviceState_Get()->camera.singlePassMode, scale);
}

// Does nothing if single pass is off. Pass the flags that switched it on, since they select the
// feature bit to clear.
void Camera_EndSinglePassStereo(GraphicsDevice*, GlobalRenderState* state, uint32_t flags) {
    if (RenderDeviceState_Get()->camera.singlePassMode == 0) return;
    RenderDevice_SetSinglePassStereo(0, 0);
    if ((flags & kRenderFlagSinglePass2) != 0)
        GlobalRenderState_SetFeature(state, kFeatureSinglePassMethod2, false);
    else if ((flags & kRenderFlagSinglePass3) != 0)
        GlobalRenderState_SetFeature(state, kFeatureSinglePassMethod3, false);
    else
        GlobalRenderState_SetFeature(state, kFeatureSinglePassMethod1, false);
}

void Camera_SetStereoEyeConstants(Camera* c, GraphicsDevice* device, int32_t mode, bool scale) {
    // Turns the mask into a half-open range: 3 gives eyes 0 and 1, 1 gives eye 0, 2 gives eye 1,
    // and 0 gives the empty range from 1 to 1, which returns before anything is sent.
    const int32_t first = (c->stereoEyeMask & 1) != 0 ? 0 : 1;
    const int32_t end = (c->stereoEyeMask & 2) != 0 ? 2 : 1;
    if (first >= end) return;
    float viewport[4];
    if (c->targetTexture != nullptr && g_xrDevice != nullptr)
        XrDevice_GetEyeViewportRect(g_xrDevice, viewport, true);
    else
        std::memcpy(viewport, c->normalizedViewport, sizeof(viewport));
    for (int32_t eye = first; eye < end; ++eye) {
        const float* projection = Camera_GetEyeProjection(c, eye);
        const float* view = Camera_GetEyeWorldToCamera(c, eye);
        float inverseProjection[16], flipped[16], inverseFlipped[16];
        Matrix_Invert(projection, inverseProjection);
        Matrix4x4_Multiply(kFlipZ, view, flipped);
        Matrix_InvertAffine(flipped, inverseFlipped);
        RenderDevice_SetStereoMatrix(eye, kStereoMatrixProjection, projection);
        RenderDevice_SetStereoMatrix(eye, kStereoMatrixView, view);
        RenderDevice_SetStereoMatrix(eye, kStereoMatrixDeviceProjection, projection);
        RenderDevice_SetStereoMatrix(eye, kStereoMatrixInverseProjection, inverseProjection);
        RenderDevice_SetStereoMatrix(eye, kStereoMatrixFlippedView, flipped);
        RenderDevice_SetStereoMatrix(eye, kStereoMatrixInverseFlippedView, inverseFlipped);
        float r[4];
        if (g_xrDevice != nullptr && XrDevice_GetEyeViewport(g_xrDevice, eye, mode, viewport, r)) {
            int32_t w, h;
            TargetSize(device, &w, &h);
            // The eye's rectangle is in fractions of the target, so it is scaled by the target's
            // width and height.
            const float x = r[0] * float(w), y = r[1] * float(h);
            float width = r[2] * float(w), height = r[3] * float(h);
            if (scale) {
                // Undoes the render viewport scale: at a scale of 0.5 a width of 400 becomes 800.
                // The clamp below keeps the result within the target's size.
                const float s = std::max(XrDevice_GetRenderViewportScale(g_xrDevice), kMinViewportScale);
                width /= s;
                height /= s;
            }
            width = std::min(std::round(width), float(w));
            height = std::min(std::round(height), float(h));
            // The far edge is rounded, not the size, and the start is then subtracted. With x
            // 250.25 and width 501 the start is 250 and the far edge 751, so the width stays 501.
            const int32_t rx = RoundHalfUp(x), ry = RoundHalfUp(y);
            RenderDevice_SetStereoViewport(
                eye, {rx, ry, RoundHalfUp(x + width) - rx, RoundHalfUp(y + height) - ry});
        } else {
            // Without an XR device, or if it gives no viewport for the eye, the eye draws to the
            // viewport already set on the device.
            RenderDevice_SetStereoViewport(eye, RenderDeviceState_Get()->viewport);
        }
    }
}

void Camera_SetPoolStereoMode(Camera* c) {
    int32_t mode = 0;
    if (Camera_IsStereoEnabled(c, false)) {
        // Texture arrays take precedence over an active single-pass mode. Stereo with neither gets
        // mode 1, and a camera without stereo keeps 0.
        if (g_xrDevice != nullptr && XrDevice_UsesTextureArrays(g_xrDevice))
            mode = 3;
        else if (RenderDeviceState_Get()->camera.singlePassMode != 0)
            mode = 2;
        else
            mode = 1;
    }
    RenderTexturePool_SetStereoMode(mode);
}

}  // namespace orrery
