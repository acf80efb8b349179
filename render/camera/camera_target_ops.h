// Operations on a camera that passes and scripts share: the per-eye view
// state (pixel viewport and matrices), projecting a world point through it,
// and the oblique near-plane projection.
//
//   CameraViewState view;
//   Camera_BuildViewState(&view, camera, /*eye*/ 2, /*targetFlag*/ false);
//   float screen[3];
//   bool ok;
//   CameraViewState_ProjectPoint(&view, screen, worldPoint, &ok);
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "render/camera/camera.h"

namespace orrery {

struct CameraViewState {
    RectF pixelRect;       // the viewport in target pixels
    RectInt pixelRectInt;  // the same rounded to whole pixels
    float cameraToWorld[16];
    float viewProjection[16];
    uint8_t rendersToScreen;  // 1 when the target texture resolves to nothing
};

// Eyes 0 and 1 take that eye's matrices; any other value is the mono view.
CameraViewState* Camera_BuildViewState(CameraViewState* out, Camera* camera, int32_t eye, bool targetFlag);
// out = (pixel x, pixel y, depth along the view axis); (0, 0, 0) with ok
// false when the point does not project. ok may be null.
float* CameraViewState_ProjectPoint(const CameraViewState* state, float* out, const float* point, bool* ok);
// The camera's projection with its near plane replaced by `plane` (camera
// space {a, b, c, d}). A projection that already has oblique terms is first
// rebuilt from the camera's settings.
float* Camera_CalculateObliqueProjection(float* out, Camera* camera, const float* plane);

// An explicit target buffer, the surface record scripts name surfaces by:
// the owning render texture's instance id (0 for the window's own surfaces),
// 4 bytes that are not set, and the surface (null for the device's default).
struct CameraBufferRef {
    uint32_t textureId;
    RenderSurface* surface;
};
static_assert(sizeof(CameraBufferRef) == 16);

// Installs explicit colour and depth buffers after checking them: a count in
// 1..8, all colour textures present or all absent, the depth texture
// likewise, non-zero sizes, and every surface the size of colour surface 0.
// A failed check is logged and changes nothing.
void Camera_SetTargetSurfaces(Camera* camera, int32_t count, const CameraBufferRef* colors,
                              CameraBufferRef depth);

// The first component of the owner's list in the sibling effect class range
// (g_cameraHooks), or null.
Component* Camera_FindSiblingComponent(const Camera* camera);
// The camera the registry answers for scripts: the first constructed that is
// active and enabled, or null.
Camera* CameraRegistry_Get();

// Whether the camera's target is sized with the screen or by the size
// scaler (surface flags 0x100100): an explicit target answers for itself,
// else its colour or depth surface; without any, whether the camera and the
// device both use dynamic resolution.
bool Camera_TargetHasFlag100100(Camera* camera);
// Whether the camera's target is the screen: an explicit target as the
// screen manager knows it, else a surface of the first screen's size whose
// flags masked by 0x100300 are exactly 0x300.
bool Camera_TargetMatchesScreen(Camera* camera);

// Immediate renders: the render settings brought up to date and applied
// when pending, then the camera's standalone render with flags 4, 4 and the
// caller's argument, or 20 (which keeps the device state).
void Camera_RenderNow(Camera* camera);
void Camera_RenderNowWithContext(Camera* camera, int32_t context);
void Camera_RenderNowFlagged(Camera* camera);
// The immediate render with the caller's context argument.
inline void Camera_RenderWithModeB(Camera* camera, int32_t context) { Camera_RenderNowWithContext(camera, context); }
// The immediate render on behalf of a managed object the script hands over;
// the caller keeps the object rooted, the render does not read it.
void Camera_RenderWithModeC(Camera* camera, void* managedObject);

// A script's render request. Bit 1 of its flag word asks for the culling
// variant (the camera's flag E); no render step reads it yet.
struct CameraRenderRequest {
    uint32_t flags;
};
inline constexpr uint32_t kRenderRequestCullingVariant = 0x2;
// Renders the camera now for the request, as Camera_RenderNow does; with
// `keepDeviceState` the device state is not saved and restored around it
// (Camera_RenderNowFlagged). A null request renders nothing.
void Camera_Submit(Camera* camera, bool keepDeviceState, CameraRenderRequest* request);

}  // namespace orrery
