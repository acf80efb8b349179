// Loading matrices and viewports into the graphics device for render passes,
// screen-space drawing and the sky; saving and restoring the device's matrices
// around a piece of drawing; keeping the frustum planes of the global
// constants in step with the matrices; and turning a screen point back into a
// world point. The current matrices, the viewport and the global constants
// are the engine-side device state (render_device_state.h); these functions
// set that state and pass each call on to the given device. Render thread.
//
//   DeviceMatrixScope scope;
//   DeviceMatrixScope_Begin(&scope, device);
//   Device_SetupScreenSpaceOrtho(displayIndex);   // draw in pixels ...
//   DeviceMatrixScope_Restore(&scope);            // matrices and planes back
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "gfx/device/graphics_device.h"
#include "render/device/render_device_state.h"

namespace orrery {

// Near and far of the screen-space orthographic projections.
inline constexpr float kScreenOrthoNear = -1.0f;
inline constexpr float kScreenOrthoFar = 100.0f;
// Depth factor of Device_SetOrthoProjection01 (element 10 = K / (far - near)).
inline constexpr float kOrthoDepthFactor = -2.0f;
// Id of the constant block Device_ForwardGlobalConstants fills by default.
inline constexpr uint64_t kGlobalConstantsBlockId = 0x474c4f42ull;  // "GLOB"

struct DeviceMatrixScope {
    GraphicsDevice* device;
    float world[16];
    float view[16];
    float projection[16];
};

struct DeviceViewProjScope {
    GraphicsDevice* device;
    float view[16];
    float projection[16];
};

// Off-centre orthographic projection over the rectangle (the screen-space
// near and far), then the identity view. The viewport is not touched.
void Device_SetOrthoForRect(const RectF& rect, GraphicsDevice* device);
// Projection mapping x and y from [0, 1] to [-1, 1], then the identity view.
void Device_SetOrthoProjection01(float nearDistance, float farDistance, GraphicsDevice* device);
// Viewport and projection of the display's whole rectangle on the global device.
void Device_SetupScreenSpaceOrtho(int32_t displayIndex);
// The rounded rectangle as the global device's viewport (Rect_RoundToInt:
// adjacent rectangles share their edges).
void Device_SetViewportFromRect(const RectF& rect);
// Frustum planes of (device projection) x view into the global constants,
// which are then marked changed.
void Device_CombineViewProjection(GraphicsDevice* device);
// Hands the global constants to the device's constant block `target`.
void Device_ForwardGlobalConstants(GraphicsDevice* device, uint64_t target);

// Matrix loads scripts drive, on the given device (null: only the engine's
// state). A view reset loads the current view again, so what the device
// derives from view and projection follows a projection just loaded; an
// eye's view reset does the same with the eye's view (kind 1).
void Device_LoadProjection(GraphicsDevice* device, const float* matrix16);
void Device_LoadViewMatrix(GraphicsDevice* device, const float* matrix16);
void Device_LoadWorldMatrix(GraphicsDevice* device, const float* matrix16);
void Device_ResetView(GraphicsDevice* device);
void Device_SetEyeMatrix(GraphicsDevice* device, int32_t eye, int32_t kind, const float* matrix16);
void Device_ResetEyeView(GraphicsDevice* device, int32_t eye);
// Whether the device keeps separate matrices for two eyes.
bool Device_IsPerEyeMode(GraphicsDevice* device);
// The device's world matrix, in a record that stays valid until the next
// call on this thread.
const float* Device_GetMatrixRecordA(GraphicsDevice* device);
// The device's adjustment of a projection, in place; drawing into a render
// texture that is not stored upright also flips it vertically.
void Device_AdjustProjection(GraphicsDevice* device, float* matrix16, uint8_t targetsUpright,
                             uint8_t rendersIntoTexture);

// The matrices as last given to the device, and the projection as the device
// applies it.
void Device_GetWorldMatrix(float* out16);
void Device_GetViewMatrix(float* out16);
void Device_GetProjectionMatrix(float* out16);
void Device_GetDeviceProjectionMatrix(GraphicsDevice* device, float* out16);

DeviceMatrixScope* DeviceMatrixScope_Begin(DeviceMatrixScope* scope, GraphicsDevice* device);
// Projection, view, world back, then Device_CombineViewProjection.
void DeviceMatrixScope_Restore(DeviceMatrixScope* scope);

// The global matrix stacks scripts push and pop: a push saves the device's
// matrices, a pop gives the saved ones back through the engine's state (and
// the view-projection after them), so the two never disagree.
void RenderDevice_PushMatrices(GraphicsDevice* device);
void RenderDevice_PopMatrices(GraphicsDevice* device);
DeviceViewProjScope* DeviceViewProjScope_Begin(DeviceViewProjScope* scope, GraphicsDevice* device);
// Projection, view back, then Device_CombineViewProjection.
void DeviceViewProjScope_Restore(DeviceViewProjScope* scope);

// Screen point {x, y in pixels of the viewport, z a distance in front of the
// camera} to a world point. False with (0, 0, 0) when the viewport has no
// area, the point does not project, or it lies in the camera's plane.
bool ScreenPointToWorld(const float* screenPoint3, const float* cameraToWorld16,
                        const float* inverseViewProjection16, const RectF& viewport, float* out3);

}  // namespace orrery
