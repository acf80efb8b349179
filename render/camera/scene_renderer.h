// Rendering one camera into a render target with the camera's own device
// projection, for capture and preview paths outside the main camera loop.
// The camera layer installs the projection and render steps; until it does,
// the projection is the identity and rendering does nothing. Main thread.
#pragma once

#include "services/hooks/hook_registry.h"
#include <cstdint>

namespace orrery {

class Camera;
class RenderTargetTexture;
struct RenderSettingsAsset;

struct RenderFrameScratch;

// The scene renderer a camera render hands its culled scene to: it counts
// the cameras it is handed and passes each to the render passes' scene draw
// (RenderPassSteps::renderScene).
class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;
    virtual void RenderCamera(Camera* camera, int32_t renderPath, RenderFrameScratch* scratch);
    uint32_t renderCount = 0;
};
// What a camera's render draws beyond its passes: both are a host's (the
// drawing component class and the post-render object are no part of the
// library), so the render module installs the boundary empty.
struct CameraDrawHooks {
    // The owner's drawing component draws for the camera.
    void (*ownerPass)(Camera* camera);
    // A global object run after a camera's post-render hooks.
    void (*postRender)(Camera* camera);
};
extern HookSlot<CameraDrawHooks> g_cameraDrawHooks;
void CameraDraw_InstallHooks(const CameraDrawHooks& hooks);
void CameraDraw_UninstallHooks();
// The process-wide scene renderer, constructed on first use (thread-safe).
SceneRenderer* LocalStatic_GetOrCreate();
void SceneRenderer_RenderCamera(SceneRenderer* renderer, Camera* camera, int32_t renderPath,
                                RenderFrameScratch* scratch);

struct CameraRenderSteps {
    void (*getDeviceProjection)(const Camera* camera, float* out);  // 4x4, by columns
    void (*renderWithProjection)(Camera* camera, RenderTargetTexture* target, RenderSettingsAsset* settings,
                                 const float* projection, int32_t argument, SceneRenderer* renderer);
};
extern HookSlot<CameraRenderSteps> g_cameraRenderSteps;
void CameraRenderSteps_InstallHooks(const CameraRenderSteps& hooks);
void CameraRenderSteps_UninstallHooks();
// The render settings the camera paths render with; null until a scene sets them.
extern RenderSettingsAsset* g_renderSettings;

void Camera_GetDeviceProjection(const Camera* camera, float* out);
void Camera_RenderWithProjection(Camera* camera, RenderTargetTexture* target, RenderSettingsAsset* settings,
                                 const float* projection, int32_t argument, SceneRenderer* renderer);
// Nothing happens unless both the camera and the target are given; the first
// argument is the caller's own and unused.
void CameraRender_WithDeviceProjection(void* object, Camera* camera, RenderTargetTexture* target,
                                       int32_t argument);

}  // namespace orrery
