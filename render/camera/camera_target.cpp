// A camera's render target: storing it, switching it in the live render
// loop, binding it on the device with the viewport, and letting go of
// surfaces the graphics layer destroys.
#include <cmath>

#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/ordered_camera_list.h"
#include "render/loop/render_loop_context.h"
#include "render/device/render_device_state.h"
#include "services/logging/log_report.h"

#include "core/threading/lock_word_wait.h"

namespace orrery {

namespace {

constexpr uint32_t kCameraBindFlags = 256;

bool SameSurfaces(const Camera* c, int32_t n, RenderSurface* const* colors, RenderSurface* depth) {
    if (n != c->colorSurfaceCount || depth != c->depthSurface) return false;
    for (int32_t i = 0; i < n; ++i)
        if (colors[i] != c->colorSurfaces[i]) return false;
    return true;
}

void WarnDestroyedSurface(const Camera* c) {
    Camera_ReportNamed(
        c, kLogKindWarning,
        "The render surface camera '%s' draws into was destroyed; it renders to the back buffer now",
        __FILE__, __LINE__);
}

}  // namespace

// Stores the new target and, for an enabled camera, makes the render loop follow it. False means a
// count out of range, with nothing changed; true also covers a target that is already set. colors
// and textures must both hold n entries.
bool Camera_SetTargetBuffers(Camera* c, RenderTargetTexture* texture, int32_t n, RenderSurface* const* colors,
                             RenderSurface* depth, RenderTargetTexture* const* textures) {
    if (n < 1 || n > kCameraMaxColorSurfaces) return false;
    const int32_t newId = texture ? texture->instanceId : 0;
    // A texture is recognised by its id alone, whatever surfaces come with it; without one, the
    // surfaces have to match.
    if (texture != nullptr && newId == c->targetTextureId) return true;
    if (newId == 0 && c->targetTextureId == 0 && SameSurfaces(c, n, colors, depth)) return true;

    const bool wasEnabled = c->enabled != 0;
    bool isCurrent = false;
    bool hadTarget = false;
    // Read before the fields below are overwritten, since hadTarget is about the old target.
    if (wasEnabled) {
        isCurrent = RenderLoopCurrent.cameraId == c->instanceId;
        hadTarget = Camera_ResolveTargetTexture(c) != nullptr || c->colorSurfaceTextures[0] != nullptr;
    }
    c->targetTextureId = newId;
    c->targetTexture = texture;
    // Slots past n are cleared too: Camera_BindTarget copies all of them, whatever the count.
    for (int32_t i = 0; i < kCameraMaxColorSurfaces; ++i) {
        c->colorSurfaces[i] = i < n ? colors[i] : nullptr;
        c->colorSurfaceTextures[i] = i < n ? textures[i] : nullptr;
    }
    c->colorSurfaceCount = n;
    c->depthSurface = depth;
    if (c->aspectIsAutomatic) Camera_RefreshAutomaticAspect(c);
    ChangeNotify_Fire(c);
    if (!wasEnabled) return true;
    // The running context is switched only if this camera is the one being rendered, it had a
    // texture or a script started the render, and the new target has a texture.
    if (c->renderInProgress && isCurrent && (hadTarget || c->scriptRenderInProgress) &&
        (texture != nullptr || textures[0] != nullptr)) {
        // The camera is being rendered: the running context switches now.
        if (RenderLoopCurrent.context) RenderLoopContext_SetTargetTexture(RenderLoopCurrent.context, texture);
        return true;
    }
    // Removed and added again so that the ordered list places the camera anew with its new target.
    CameraList_Remove(&g_renderLoopRecord, c);
    CameraList_Add(&g_renderLoopRecord, c);
    return true;
}

// Null is a valid target: one null colour and a null depth are stored, which Camera_BindTarget
// replaces with the device's defaults. A texture's surfaces are created before they are asked for.
void Camera_SetTargetTexture(Camera* c, RenderTargetTexture* texture) {
    RenderSurface* color = nullptr;
    RenderSurface* depth = nullptr;
    if (texture != nullptr) {
        RenderTargetTexture_CreateSurfaces(texture);
        color = RenderTexture_GetColorSurface(texture);
        depth = RenderTexture_GetDepthSurface(texture);
    }
    Camera_SetTargetBuffers(c, texture, 1, &color, depth, &texture);
    c->explicitTargetBuffers = 0;
}

// Binds the texture's surfaces, or the camera's own slots when explicit buffers are set or there
// is no texture. The result is true only when colour 0 is a display surface; Camera_ApplyTarget
// picks the viewport by it, so it has to bind first.
bool Camera_BindTarget(Camera* c) {
    GraphicsDevice* device = GetGraphicsDevice();
    DeviceSurfaceRecord* colors[kCameraMaxColorSurfaces] = {};
    DeviceSurfaceRecord* depth = nullptr;
    int32_t count = 1;
    RenderTargetTexture* owner = nullptr;
    if (c->targetTexture != nullptr && !c->explicitTargetBuffers) {
        colors[0] = RenderTexture_GetColorSurface(c->targetTexture);
        depth = RenderTexture_GetDepthSurface(c->targetTexture);
        owner = c->targetTexture;
    } else {
        for (int32_t i = 0; i < kCameraMaxColorSurfaces; ++i) colors[i] = c->colorSurfaces[i];
        if (colors[0] == nullptr && device != nullptr) colors[0] = device->GetDefaultColorSurface();
        depth = c->depthSurface;
        // Explicit buffers without a depth surface stay without one, while colour 0 falls back to
        // the default in either case.
        if (depth == nullptr && !c->explicitTargetBuffers && device != nullptr)
            depth = device->GetDefaultDepthSurface();
        count = c->colorSurfaceCount;
        owner = c->colorSurfaceTextures[0];
        // Kept for later calls, and needed just below, where the slice depends on targetTexture.
        if (c->targetTexture == nullptr && !c->explicitTargetBuffers) c->targetTexture = owner;
    }
    const int32_t method = Camera_GetStereoMethod(c);
    const int32_t slice = c->targetTexture != nullptr && (method == 2 || method == 3) ? -1 : 0;
    RenderTargetSetup setup;
    BindRenderTargetsFull(&setup, count, colors, depth, 0, -1, slice, kCameraBindFlags);
    RenderTextureTarget holder(owner);
    BindRenderTargets(setup, owner != nullptr ? &holder : nullptr, kCameraBindFlags);
    return colors[0] != nullptr && colors[0]->isDisplaySurface != 0;
}

// Rounds the edges instead of the size, so viewports that touch still touch. With x = 10.4 and
// width = 20.3, x becomes 10 and the right edge 30.7 becomes 31, giving width 21; a neighbour
// starting at 30.7 begins at 31 too.
RectInt Camera_RoundTargetViewport(const RectF& r) {
    const int32_t x = static_cast<int32_t>(std::floor(r.x + 0.5f));
    const int32_t y = static_cast<int32_t>(std::floor(r.y + 0.5f));
    const int32_t right = static_cast<int32_t>(r.x + r.width + 0.5f);
    const int32_t top = static_cast<int32_t>(r.y + r.height + 0.5f);
    return {x, y, right - x, top - y};
}

void Camera_ApplyTarget(Camera* c) {
    if (c->targetTexture != nullptr) {
        RenderTargetTexture_CreateSurfaces(c->targetTexture);
        // If there are still no surfaces, the cached pointer is dropped and the bind falls back to
        // the camera's own slots.
        if (!c->targetTexture->HasSurfaces()) c->targetTexture = nullptr;
    }
    const bool backBuffer = Camera_BindTarget(c);
    RectF rect;
    if (backBuffer)
        rect = Camera_ClampedPixelViewport(c, true);
    else
        Camera_GetRenderRect(c, &rect);
    RenderDevice_SetViewport(GetGraphicsDevice(), Camera_RoundTargetViewport(rect));
}

void CameraListLock_Enter(std::atomic<int64_t>* lock) { LockWord_AcquireShared(lock); }

void CameraListLock_Leave(std::atomic<int64_t>* lock) { LockWord_ReleaseShared(lock); }

// Makes registered cameras that draw into a destroyed surface fall back to the device's defaults.
// Either argument may be null and then matches no camera; the guards matter because empty slots
// are null as well.
void Cameras_OnSurfaceDestroyed(const DeviceSurfaceRecord* surface, EngineObject* texture) {
    CameraListLock_Enter(&CameraRegistryLock);
    for (Camera* c : CameraRegistry) {
        const int32_t textureId = texture ? texture->instanceId : 0;
        const bool targetsTexture = texture != nullptr && textureId == c->targetTextureId;
        // The cached pointer is checked apart from the id, since Camera_BindTarget can fill it
        // while targetTextureId is 0.
        const bool cachedTexture =
            texture != nullptr && c->targetTexture != nullptr && c->targetTexture->instanceId == textureId;
        bool usesSurface = false;
        for (int32_t i = 0; i < c->colorSurfaceCount && i < kCameraMaxColorSurfaces; ++i)
            if (surface != nullptr && c->colorSurfaces[i] == surface) usesSurface = true;
        const bool usesDepth = surface != nullptr && c->depthSurface == surface;
        if (targetsTexture || usesSurface || usesDepth) {
            if (texture != nullptr) {
                for (int32_t i = 0; i < c->colorSurfaceCount && i < kCameraMaxColorSurfaces; ++i) {
                    if (c->colorSurfaceTextures[i] != nullptr &&
                        c->colorSurfaceTextures[i]->instanceId == textureId) {
                        c->colorSurfaceTextures[i] = nullptr;
                        break;
                    }
                }
            }
            c->colorSurfaces[0] = nullptr;
            c->depthSurface = nullptr;
            c->colorSurfaceCount = 1;
        }
        if (cachedTexture) c->targetTexture = nullptr;
        // The flags were taken before the slots were reset, so they still tell what the camera
        // used. A camera with a texture id gets no warning.
        if (c->targetTextureId == 0 && (usesSurface || usesDepth) && Component_IsActiveAndEnabled(c))
            WarnDestroyedSurface(c);
    }
    CameraListLock_Leave(&CameraRegistryLock);
}

}  // namespace orrery
