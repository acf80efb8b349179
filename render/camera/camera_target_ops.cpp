/*
 * Takes explicit buffers for a camera, answers questions about its target, snapshots its view for
 * mapping points to pixels, and renders it at once. Camera_SetTargetSurfaces checks everything
 * before Camera_SetTargetBuffers stores it, then marks the buffers as explicit, which binding
 * reads. A CameraViewState has to be filled by Camera_BuildViewState before points are projected
 * with it, and it does not follow later camera changes. The immediate renders share one helper and
 * differ in flags and context. The target questions look at the texture first, then the camera's
 * own surface, then resolution scaling.
 */
#include "render/camera/camera_target_ops.h"

#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_surface.h"
#include "gfx/render_target_texture.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_render_path.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "gfx/targets/screen_manager.h"

namespace orrery {
namespace {

constexpr float kObliqueScale = 2.0f;

// Id 0 means no texture. An id that belongs to another kind of object gives null through the cast
// and so counts as no texture too.
RenderTargetTexture* ResolveBufferTexture(uint32_t id) {
    if (id == 0) return nullptr;
    int32_t instanceId = static_cast<int32_t>(id);
    return dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&instanceId));
}

bool SameSize(const DeviceSurfaceRecord* a, const DeviceSurfaceRecord* b) {
    return a->width == b->width && a->height == b->height;
}

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

constexpr uint32_t kTargetScaledFlags = kSurfaceFlagSizeScaled | kSurfaceFlagSurfaceSized;  // 0x100100
// Under this mask, the flags must have both bits of 0x300 set and bit 0x100000 clear: 0x300
// passes, 0x100 and 0x100300 fail.
constexpr uint32_t kScreenFlagMask = 0x100300;
constexpr uint32_t kScreenFlags = 0x300;
constexpr uint32_t kRenderNowFlags = kRenderFlagPerFrame;
constexpr uint32_t kRenderNowKeepStateFlags = kRenderFlagPerFrame | kRenderFlagKeepDeviceState;

// The camera's own colour surface 0, else its depth surface; null without.
const RenderSurface* CameraSurface(const Camera* camera) {
    if (camera->colorSurfaceCount > 0 && camera->colorSurfaces[0] != nullptr) return camera->colorSurfaces[0];
    return camera->depthSurface;
}

// Pending global settings are applied before the render, so that it runs with the current ones.
// The tag is passed into the render and must live until that returns.
void RenderNow(Camera* camera, uint32_t flags, int32_t context) {
    GlobalRenderSettings_Update();
    GlobalRenderSettings_ApplyPending();
    ShortString tag;
    ShortString_InitDefault(tag);
    Camera_RenderWithMode(camera, flags, nullptr, tag, context);
    ShortString_Destroy(tag);
    GlobalRenderSettings_Update();
}

}  // namespace

// Eye 0 or 1 takes that eye's matrices; any other value, such as -1, takes the camera's own. The
// pixel rectangle does not depend on the eye.
CameraViewState* Camera_BuildViewState(CameraViewState* out, Camera* camera, int32_t eye, bool targetFlag) {
    out->pixelRect = {};
    out->pixelRectInt = {};
    const RectF target = Camera_GetTargetSize(camera, 0, Camera_CanRender(camera), targetFlag);
    out->pixelRect = Camera_PixelRect(target, camera->normalizedViewport);
    Rect_RoundToInt(&out->pixelRectInt, &out->pixelRect);
    const bool perEye = eye == 0 || eye == 1;
    const float* view = perEye ? Camera_GetEyeWorldToCamera(camera, eye) : Camera_GetWorldToCamera(camera);
    Matrix4x4_Invert(view, out->cameraToWorld);
    const float* vp = perEye ? Camera_GetEyeViewProjection(camera, eye) : Camera_GetViewProjection(camera);
    std::memcpy(out->viewProjection, vp, sizeof(out->viewProjection));
    out->rendersToScreen = Camera_ResolveTargetTexture(camera) == nullptr ? 1 : 0;
    return out;
}

// Maps a world point to pixels plus its depth in front of the camera. NDC x = 0 in a rectangle
// with x = 100 and width = 800 gives (0 + 1) * 800 * 0.5 + 100 = 500. If the point cannot be
// projected, out is all zeros and ok, when given, is false.
float* CameraViewState_ProjectPoint(const CameraViewState* state, float* out, const float* point, bool* ok) {
    float ndc[3];
    if (!Matrix4x4_TransformPointProjective(state->viewProjection, point, ndc)) {
        out[0] = out[1] = out[2] = 0.0f;
        if (ok != nullptr) *ok = false;
        return out;
    }
    // The third and fourth columns of the matrix: the camera's z axis and its position. The camera
    // looks along -z, so the minus sign makes depth positive in front: for an unrotated camera at
    // the origin, a point at z = -5 gets 5.
    const float* axis = state->cameraToWorld + 8;
    const float* eye = state->cameraToWorld + 12;
    const float depth =
        -(axis[0] * (point[0] - eye[0]) + axis[1] * (point[1] - eye[1]) + axis[2] * (point[2] - eye[2]));
    const RectInt& r = state->pixelRectInt;
    out[0] = (ndc[0] + 1.0f) * static_cast<float>(r.width) * 0.5f + static_cast<float>(r.x);
    out[1] = (ndc[1] + 1.0f) * static_cast<float>(r.height) * 0.5f + static_cast<float>(r.y);
    out[2] = depth;
    if (ok != nullptr) *ok = true;
    return out;
}

// All or nothing: each failed check logs and returns before the camera is touched. The count is
// checked first because the local arrays have a fixed size.
void Camera_SetTargetSurfaces(Camera* camera, int32_t count, const CameraBufferRef* colors,
                              CameraBufferRef depth) {
    if (count < 1 || count > kCameraMaxColorSurfaces) {
        LogReport_Simple("Camera target buffers: the colour buffer count must be between 1 and 8", __FILE__,
                         __LINE__, camera->instanceId);
        return;
    }
    GraphicsDevice* device = GetGraphicsDevice();
    // Sizes are checked on the surface the camera will draw into: the given
    // one or the device's default. A null surface is stored as it is and
    // stands for the default when the target is bound.
    const DeviceSurfaceRecord* sized[kCameraMaxColorSurfaces];
    RenderSurface* surfaces[kCameraMaxColorSurfaces];
    RenderTargetTexture* textures[kCameraMaxColorSurfaces];
    int32_t present = 0;
    for (int32_t i = 0; i < count; ++i) {
        surfaces[i] = colors[i].surface;
        sized[i] = surfaces[i] != nullptr ? surfaces[i] : device->GetDefaultColorSurface();
        textures[i] = ResolveBufferTexture(colors[i].textureId);
        if (textures[i] != nullptr) ++present;
    }
    const DeviceSurfaceRecord* depthSized =
        depth.surface != nullptr ? depth.surface : device->GetDefaultDepthSurface();
    const bool depthPresent = ResolveBufferTexture(depth.textureId) != nullptr;
    const char* failure = nullptr;
    int32_t line = 0;
    // Textures must be all or none: with 3 colour buffers, present may be 0 or 3, and depthPresent
    // must agree.
    if (present != 0 && present != count) {
        failure = "Camera target buffers: either every colour buffer has a texture or none has";
        line = __LINE__;
    } else if (depthPresent != (present != 0)) {
        failure =
            "Camera target buffers: the depth buffer must have a texture exactly when the colour buffers do";
        line = __LINE__;
    } else if (sized[0]->width == 0 || sized[0]->height == 0 || depthSized->width == 0 ||
               depthSized->height == 0) {
        failure = "Camera target buffers: a buffer has no size";
        line = __LINE__;
    } else {
        for (int32_t i = 1; i < count && failure == nullptr; ++i)
            if (!SameSize(sized[i], sized[0])) {
                failure = "Camera target buffers: every colour buffer must have the size of the first";
                line = __LINE__;
            }
        if (failure == nullptr && !SameSize(depthSized, sized[0])) {
            failure = "Camera target buffers: the depth buffer must have the size of the colour buffers";
            line = __LINE__;
        }
    }
    if (failure != nullptr) {
        LogReport_Simple(failure, __FILE__, line, camera->instanceId);
        return;
    }
    // No owning texture is passed, so the target is compared by its surfaces. The flag set
    // afterwards makes Camera_BindTarget use the slots; Camera_SetTargetTexture clears it.
    Camera_SetTargetBuffers(camera, nullptr, count, surfaces, depth.surface, textures);
    camera->explicitTargetBuffers = 1;
}

// Replaces the near plane of the projection by the given one, rewriting the third row only. plane
// is in camera space, since it is multiplied with a point got by inverting the projection alone.
float* Camera_CalculateObliqueProjection(float* out, Camera* camera, const float* plane) {
    std::memcpy(out, Camera_GetProjection(camera), 16 * sizeof(float));
    // Elements 2 and 6 are the x and y terms of the third row. If either is set, the projection is
    // already oblique, so it is rebuilt from the lens settings instead of being tilted twice.
    if (out[2] != 0.0f || out[6] != 0.0f) {
        if (!camera->orthographic) {
            const float fov = camera->projectionMode == kProjectionPhysical ? camera->physicalFieldOfView
                                                                            : camera->fieldOfView;
            Matrix4x4_SetPerspective(out, fov, camera->aspect, camera->nearClip, camera->farClip);
        } else {
            const float size = camera->orthographicSize;
            Matrix4x4_SetOrthographic(out, -size * camera->aspect, size * camera->aspect, -size, size,
                                      camera->nearClip, camera->farClip);
        }
    }
    float inverse[16];
    Matrix4x4_Invert(out, inverse);
    const float corner[4] = {Sign(plane[0]), Sign(plane[1]), 1.0f, 1.0f};
    float q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = inverse[i] * corner[0] + inverse[4 + i] * corner[1] + inverse[8 + i] * corner[2] +
               inverse[12 + i] * corner[3];
    // q is a clip-space corner with w = 1, taken back to camera space. The scale makes plane times
    // q equal 2, so the new third row gives 2 - 1 = 1 = w there: the far plane runs through that
    // corner. On the plane itself the first term is 0 and z = -w, the near limit.
    const float dot = plane[0] * q[0] + plane[1] * q[1] + plane[2] * q[2] + plane[3] * q[3];
    const float scale = kObliqueScale / dot;
    // Third row = scaled plane minus the fourth row.
    for (int column = 0; column < 4; ++column)
        out[column * 4 + 2] = plane[column] * scale - out[column * 4 + 3];
    return out;
}

bool Camera_TargetHasFlag100100(Camera* camera) {
    if (const RenderTargetTexture* target = camera->targetTexture)
        return target->IsSizeScaled() || target->IsSurfaceSized();
    if (const RenderSurface* surface = CameraSurface(camera))
        return (surface->flags & kTargetScaledFlags) != 0;
    return Camera_UsesResolutionScaling(camera);
}

bool Camera_TargetMatchesScreen(Camera* camera) {
    ScreenManager* screens = ScreenManager_Get();
    if (camera->targetTexture != nullptr) return ScreenManager_IsScreenTarget(screens, camera->targetTexture);
    const RenderSurface* surface = CameraSurface(camera);
    if (surface == nullptr) return Camera_UsesResolutionScaling(camera);
    // The empty check has to precede front(). Only the first screen size is compared.
    if (g_capabilityRecord.screenTargetCheck == 0 || screens->sizes.empty()) return false;
    const ScreenSize& first = screens->sizes.front();
    return surface->width == first.width && surface->height == first.height &&
           (surface->flags & kScreenFlagMask) == kScreenFlags;
}

void Camera_RenderNow(Camera* camera) { RenderNow(camera, kRenderNowFlags, 0); }
void Camera_RenderNowWithContext(Camera* camera, int32_t context) {
    RenderNow(camera, kRenderNowFlags, context);
}
void Camera_RenderNowFlagged(Camera* camera) { RenderNow(camera, kRenderNowKeepStateFlags, 0); }
void Camera_RenderWithModeC(Camera* camera, void*) { RenderNow(camera, kRenderNowFlags, 0); }

// A null request renders nothing; otherwise keepDeviceState picks the flags.
void Camera_Submit(Camera* camera, bool keepDeviceState, CameraRenderRequest* request) {
    if (request == nullptr) return;
    RenderNow(camera, keepDeviceState ? kRenderNowKeepStateFlags : kRenderNowFlags, 0);
}

// Gives the first match in the owner's component order, or null without an owner or a match.
Component* Camera_FindSiblingComponent(const Camera* camera) {
    if (camera->owner == nullptr) return nullptr;
    for (const ComponentEntry& entry : camera->owner->components)
        if (ClassIndexRange_Contains(g_cameraEffectClassRange, entry.classIndex))
            return entry.component;
    return nullptr;
}

// Returns a camera, not the registry: the first active and enabled one in registry order, or null.
// The loop breaks instead of returning, so the lock is released whether or not one is found.
Camera* CameraRegistry_Get() {
    Camera* found = nullptr;
    CameraRegistryLock_Enter();
    for (Camera* camera : CameraRegistry)
        if (Component_IsActiveAndEnabled(camera)) {
            found = camera;
            break;
        }
    CameraRegistryLock_Leave();
    return found;
}

bool Camera_UsesResolutionScaling(const Camera* camera) {
    return camera->allowDynamicResolution != 0 && g_capabilityRecord.supportsDynamicResolution != 0;
}

}  // namespace orrery
