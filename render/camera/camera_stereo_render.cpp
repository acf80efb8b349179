/*
 * Renders one camera to the stereo device, either with one pass for both eyes or with one pass per
 * eye, and then gives the camera its mono settings back. Camera_RenderStereo saves the settings,
 * picks the pass range and method, culls, and hands each pass to the caller's callback. In between
 * it overwrites the camera's aspect, view and projection, so whatever reads the camera during a
 * pass sees that eye. Complete must run after the passes to undo this and to release the two
 * scratch records.
 */
#include "render/camera/camera_stereo_render.h"

#include <algorithm>
#include <cstring>

#include "render/camera/camera.h"
#include "render/camera/camera_cull.h"
#include "render/camera/camera_render_path.h"
#include "render/device/render_device_state.h"
#include "render/camera/camera_rendered_registry.h"
#include "services/logging/log_report.h"
#include "services/logging/profiler_scope.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

StereoRenderHook* g_stereoRenderHook = nullptr;

namespace {

// One flag for the whole process, not one per camera: after the first refusal other orthographic
// cameras are turned away silently.
bool g_orthographicRefusalLogged = false;

// The members a stereo render overrides and gives back.
struct SavedSettings {
    uint8_t viewIsImplicit;
    int32_t projectionMode;
    uint8_t nonObliqueIsImplicit;
    float worldToCamera[16];
    float projection[16];
    float nonObliqueProjection[16];
    float normalizedViewport[4];
};

SavedSettings Save(const Camera* c) {
    SavedSettings s;
    s.viewIsImplicit = c->viewIsImplicit;
    s.projectionMode = c->projectionMode;
    s.nonObliqueIsImplicit = c->nonObliqueIsImplicit;
    std::memcpy(s.worldToCamera, c->worldToCamera, sizeof s.worldToCamera);
    std::memcpy(s.projection, c->projection, sizeof s.projection);
    std::memcpy(s.nonObliqueProjection, c->nonObliqueProjection, sizeof s.nonObliqueProjection);
    std::memcpy(s.normalizedViewport, c->normalizedViewport, sizeof s.normalizedViewport);
    return s;
}

// Undoes a stereo render. The target is cleared and bound again before the saved settings return,
// and the aspect comes last because it is worked out from the restored viewport and projection
// mode.
void Complete(Camera* c, const SavedSettings& saved, RenderFrameScratch scratch[2]) {
    c->inStereoRender = 0;
    Camera_NotifyRendered(&g_cameraRenderedRegistry, c->instanceId);
    // Back to the plain target: no texture, one null colour surface, no depth.
    c->targetTextureId = 0;
    c->colorSurfaces[0] = nullptr;
    c->colorSurfaceCount = 1;
    c->depthSurface = nullptr;
    c->colorSurfaceTextures[0] = nullptr;
    c->explicitTargetBuffers = 0;
    // Resolved only after the id was set to 0, so the binding below does not pick up the old
    // texture.
    c->targetTexture = Camera_ResolveTargetTexture(c);
    Camera_BindTarget(c);
    Camera_ReleaseRenderTemporaries(c);
    Camera_StoreNormalizedViewport(c, saved.normalizedViewport);
    c->viewIsImplicit = saved.viewIsImplicit;
    c->projectionMode = saved.projectionMode;
    c->nonObliqueIsImplicit = saved.nonObliqueIsImplicit;
    std::memcpy(c->worldToCamera, saved.worldToCamera, sizeof saved.worldToCamera);
    std::memcpy(c->projection, saved.projection, sizeof saved.projection);
    std::memcpy(c->nonObliqueProjection, saved.nonObliqueProjection, sizeof saved.nonObliqueProjection);
    c->projectionDirty = c->nonObliqueDirty = 1;
    // Camera_TakeStereoAspect cleared the automatic flag, so the viewport setter above does not
    // refresh the aspect by itself. This call does, and raises the flag again.
    Camera_RefreshAutomaticAspect(c);
    RenderFrameScratch_Destroy(&scratch[0]);
    RenderFrameScratch_Destroy(&scratch[1]);
}

}  // namespace

// Without a device the aspect keeps its value, but the projection is still marked stale and the
// automatic flag still cleared, which stops viewport changes from overwriting a device aspect.
void Camera_TakeStereoAspect(Camera* c, int32_t pass, int32_t method) {
    if (g_xrDevice != nullptr) {
        float viewport[4];
        std::memcpy(viewport, c->normalizedViewport, sizeof viewport);
        c->aspect = XrDevice_GetAspect(g_xrDevice, viewport, pass, method);
    }
    c->projectionDirty = c->nonObliqueDirty = 1;
    c->aspectIsAutomatic = 0;
    if (c->projectionMode == kProjectionPhysical) Camera_ApplyLensFit(c);
}

// Makes the camera look through one eye. The view is marked explicit, and the projection goes in
// through the custom projection path.
void Camera_TakeEyeMatrices(Camera* c, int32_t eye) {
    std::memcpy(c->worldToCamera, Camera_GetEyeWorldToCamera(c, eye), sizeof c->worldToCamera);
    c->viewIsImplicit = 0;
    float projection[16];
    // Copied to a local first, so the setter's writes to the camera cannot alter its own input.
    std::memcpy(projection, Camera_GetEyeProjection(c, eye), sizeof projection);
    Camera_SetCustomProjection(c, projection);
}

// Every result contains the 4 that separate passes use: 6 is 4 + 2, 260 is 256 + 4 and 516 is 512
// + 4.
uint32_t StereoRender_SinglePassFlags(int32_t method) {
    switch (method) {
        case 1:
            return 6;
        case 2:
            return 260;
        case 3:
            return 516;
        default:
            return 4;
    }
}

void Camera_ResetOrthographicStereoRefusalForTests() { g_orthographicRefusalLogged = false; }

// A missing callback returns before the camera is touched. After that point each exit has to clear
// inStereoRender, and each exit past the setup has to go through Complete.
void Camera_RenderStereo(Camera* c, StereoRenderCallback* callback) {
    if (callback == nullptr) return;
    const SavedSettings saved = Save(c);
    // Set before the stereo queries below, because a camera with a target texture passes them only
    // under this mark.
    c->inStereoRender = 1;
    // Nothing is rendered on the two early returns, so the camera must not
    // stay marked as rendering in stereo: later mono renders test the mark.
    if (g_xrDevice == nullptr || !XrDevice_IsActive(g_xrDevice)) {
        c->inStereoRender = 0;
        return;
    }
    if (c->orthographic && XrDevice_IsEnabled(g_xrDevice) && c->stereoEyeMask != 0 &&
        Camera_ResolveTargetTexture(c) == nullptr) {
        if (!g_orthographicRefusalLogged) {
            g_orthographicRefusalLogged = true;
            LogRecord record;
            record.message = "Orthographic cameras are not rendered to the stereo display";
            record.file = __FILE__;
            record.line = __LINE__;
            record.kind = kLogKindValueWarning;
            record.instanceId = c->instanceId;
            LogReport(record);
        }
        c->inStereoRender = 0;
        return;
    }
    // Source 1 rules out a single pass. Stored views that match the device's are moved to 2 here,
    // before the method is chosen, so that they no longer do.
    if (c->eyeViewSource != 0 && Camera_TestCustomEyeViews(c)) c->eyeViewSource = 2;

    const int32_t base = XrDevice_GetPassBase(g_xrDevice);
    // Passes index the two eyes' scratch records: the device's range is kept within them.
    int32_t first = std::max(XrDevice_GetFirstPass(g_xrDevice), 0);
    int32_t end = XrDevice_GetPassEnd(g_xrDevice);
    // The mask narrows the range: with mask 2, first becomes 1 and only pass 1 can run; with mask
    // 1, end is at most 1; with mask 0 the loop has nothing to do.
    if ((c->stereoEyeMask & 1) == 0) first = std::max(first, 1);
    end = std::min(end, (c->stereoEyeMask & 2) ? 2 : 1);
    const int32_t method = Camera_GetStereoMethod(c);
    Camera_TakeStereoAspect(c, first, method);
    const bool singlePass = Camera_UsesSinglePassStereo(c);
    XrDevice_BeginCamera(g_xrDevice, c->instanceId, singlePass);

    // Both records are initialised even if one goes unused, since Complete destroys both. The
    // early returns above come before this and owe no clean-up.
    RenderFrameScratch scratch[2];
    RenderFrameScratch_Init(&scratch[0]);
    RenderFrameScratch_Init(&scratch[1]);
    if (singlePass) {
        XrDevice_BeginEye(g_xrDevice, c->instanceId, 0);
        float view[16], projection[16];
        XrDevice_GetSinglePassMatrices(g_xrDevice, c->instanceId, view, projection);
        std::memcpy(c->worldToCamera, view, sizeof view);
        c->viewIsImplicit = 0;
        Camera_SetCustomProjection(c, projection);
        // One cull with the device's combined matrices fills scratch 0, which then serves both
        // eyes.
        Camera_CullWithFlags(c, &scratch[0], 16);
    } else {
        // With separate passes the mark is dropped before the culls and callbacks, so those stereo
        // queries no longer accept a target texture on its account.
        c->inStereoRender = 0;
    }
    Camera_UpdateVelocity(c);

    const bool bothEyes = first == 0 && end == 2;
    // A camera can be single-pass and still have method 0. It then takes the loop below, but keeps
    // the shared cull in scratch 0.
    if ((bothEyes || Camera_SupportsSinglePassStereo(c)) && singlePass && method != 0) {
        RenderDeviceState_Get()->eyes.stereoEyeMask = c->stereoEyeMask;
        XrDevice_BeginPass(g_xrDevice, c->instanceId, 0, method);
        Camera_TakeEyeMatrices(c, 0);
        // Asked once, so that before and after stay paired even if the answer changes during the
        // render.
        const bool hookActive = g_stereoRenderHook != nullptr && g_stereoRenderHook->active != nullptr &&
                                g_stereoRenderHook->active();
        if (hookActive && g_stereoRenderHook->before != nullptr) g_stereoRenderHook->before(c);
        callback->Render(c, &scratch[0], StereoRender_SinglePassFlags(method));
        XrDevice_EndPass(g_xrDevice, c->instanceId, 0);
        if (hookActive && g_stereoRenderHook->after != nullptr) g_stereoRenderHook->after(c);
    } else {
        const int32_t passBase = XrDevice_GetPassBase(g_xrDevice);
        for (int32_t p = first; p < end; ++p) {
            XrDevice_SetPass(g_xrDevice, p + passBase);
            // A profiling sample brackets the device's start of the pass.
            ProfilerScope passStart;
            ProfilerScope_Begin(&passStart, 1);
            XrDevice_BeginPass(g_xrDevice, c->instanceId, p, 0);
            ProfilerScope_End(&passStart);
            // Separate passes need the device's eye and aspect anew for each eye; a shared cull
            // has already set these up.
            if (!singlePass) {
                XrDevice_BeginEye(g_xrDevice, c->instanceId, p);
                Camera_TakeStereoAspect(c, p, 0);
            }
            if (c->hasAlternateEyeProjection[p]) {
                c->hasAlternateProjection = 1;
                std::memcpy(c->alternateProjection, c->alternateEyeProjection[p],
                            sizeof c->alternateProjection);
            }
            Camera_TakeEyeMatrices(c, p);
            RenderFrameScratch* chosen = &scratch[0];
            if (!singlePass) {
                // Temporaries from the previous eye are released before this eye is culled into
                // its own record.
                Camera_ReleaseRenderTemporaries(c);
                // Flags 12 are the base, and a culling variant adds 2, giving 14.
                const CameraCullRequest request{
                    c, nullptr, 0, c->cullingVariant ? 14u : 12u, {nullptr, nullptr}, 0};
                Camera_Cull(c, request, &scratch[p], 0);
                chosen = &scratch[p];
            }
            callback->Render(c, chosen, 4);
            XrDevice_EndPass(g_xrDevice, c->instanceId, p);
            Camera_StoreNormalizedViewport(c, saved.normalizedViewport);
        }
        // Puts back the pass base read before the loop, since each iteration moved the device to
        // its own pass.
        XrDevice_SetPass(g_xrDevice, base);
    }
    Complete(c, saved, scratch);
}

// Does nothing when the device or the camera is null, so callers need not check either.
void Camera_StereoCameraChanged(Camera* camera) {
    if (g_xrDevice != nullptr && camera != nullptr) XrDevice_CameraChanged(g_xrDevice, camera->instanceId);
}

}  // namespace orrery
