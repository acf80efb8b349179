// Rendering one camera into a render target with the camera's own device
// projection, for capture and preview paths outside the main camera loop.
// The camera layer installs the projection and render steps; until it does,
// the projection is the identity and rendering does nothing. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

class Camera;
class RenderTargetTexture;
struct RenderSettingsAsset;

// State the render steps keep between calls; one per process.
struct CameraRenderSharedContext {
    uint32_t renderCount = 0;
};
// The shared context, constructed on first use (thread-safe).
CameraRenderSharedContext* LocalStatic_GetOrCreate();

struct CameraRenderSteps {
    void (*getDeviceProjection)(const Camera* camera, float* out);  // 4x4, by columns
    void (*renderWithProjection)(Camera* camera, RenderTargetTexture* target, RenderSettingsAsset* settings,
                                 const float* projection, int32_t argument,
                                 CameraRenderSharedContext* context);
};
extern CameraRenderSteps cameraRenderSteps;
// The render settings the camera paths render with; null until a scene sets them.
extern RenderSettingsAsset* renderSettingsGlobal;

void Camera_GetDeviceProjection(const Camera* camera, float* out);
void Camera_RenderWithProjection(Camera* camera, RenderTargetTexture* target, RenderSettingsAsset* settings,
                                 const float* projection, int32_t argument,
                                 CameraRenderSharedContext* context);
// Nothing happens unless both the camera and the target are given; the first
// argument is the caller's own and unused.
void CameraRender_WithDeviceProjection(void* object, Camera* camera, RenderTargetTexture* target,
                                       int32_t argument);

}  // namespace orrery
