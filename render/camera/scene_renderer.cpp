/*
 * Forwards camera rendering to steps that another layer installs in hook slots, keeping only a
 * render count and the current settings pointer itself. The usual path checks camera and target,
 * obtains a projection, then passes both on with the settings and the one shared renderer. An
 * installed step can hand its work back to that renderer, which passes the camera to the scene
 * draw of the render passes. Each stage tolerates a missing step, so these calls can run before
 * any step is installed.
 */
#include "render/camera/scene_renderer.h"

#include <cstring>

#include "render/camera/render_pass_steps.h"

namespace orrery {

ORRERY_HOOK_SLOT(CameraRenderSteps, g_cameraRenderSteps, CameraRenderSteps,
                 ORRERY_HOOK_FIELD(CameraRenderSteps, getDeviceProjection),
                 ORRERY_HOOK_FIELD(CameraRenderSteps, renderWithProjection))
RenderSettingsAsset* g_renderSettings = nullptr;

ORRERY_HOOK_SLOT(CameraDrawHooks, g_cameraDrawHooks, CameraDraw,
                 ORRERY_HOST_HOOK_FIELD(CameraDrawHooks, ownerPass,
                                        "the draw of a host's drawing component on the camera's owner; without it the owner's pass runs its events only"),
                 ORRERY_HOST_HOOK_FIELD(CameraDrawHooks, postRender,
                                        "a host's global post-render object run after a camera's post-render hooks; without it none runs"))

void SceneRenderer::RenderCamera(Camera* camera, int32_t renderPath, RenderFrameScratch* scratch) {
    // Counted before the hook is tested, so the count grows even while no scene draw is installed.
    ++renderCount;
    if (g_renderPassSteps->renderScene != nullptr) g_renderPassSteps->renderScene(camera, renderPath, scratch);
}

SceneRenderer* LocalStatic_GetOrCreate() {
    static SceneRenderer renderer;
    return &renderer;
}

void SceneRenderer_RenderCamera(SceneRenderer* renderer, Camera* camera, int32_t renderPath,
                                RenderFrameScratch* scratch) {
    if (renderer != nullptr) renderer->RenderCamera(camera, renderPath, scratch);
}

void Camera_GetDeviceProjection(const Camera* camera, float* out) {
    if (g_cameraRenderSteps->getDeviceProjection != nullptr) {
        g_cameraRenderSteps->getDeviceProjection(camera, out);
        return;
    }
    // Without a projection step the caller still gets sixteen defined values: zeros, with ones on
    // the diagonal.
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void Camera_RenderWithProjection(Camera* camera, RenderTargetTexture* target, RenderSettingsAsset* settings,
                                 const float* projection, int32_t argument, SceneRenderer* renderer) {
    g_cameraRenderSteps.Call(&CameraRenderSteps::renderWithProjection, camera, target, settings, projection,
                             argument, renderer);
}

void CameraRender_WithDeviceProjection(void*, Camera* camera, RenderTargetTexture* target, int32_t argument) {
    if (camera == nullptr || target == nullptr) return;
    // The matrix lives on this stack frame, so a render step that needs it after returning must
    // copy it.
    float projection[16];
    Camera_GetDeviceProjection(camera, projection);
    Camera_RenderWithProjection(camera, target, g_renderSettings, projection, argument,
                                LocalStatic_GetOrCreate());
}

}  // namespace orrery
