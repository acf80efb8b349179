// What the engine keeps about its own use of the graphics device: the
// current matrices it set, the stereo and eye state, the frame and bound
// target, the global values a capture publishes and the script-visible
// device settings. The device itself keeps none of it; the RenderDevice_*
// calls set the state here and pass the call on to the global device.
// Render thread (the one that owns the device).
//
//   RenderDeviceState* state = RenderDeviceState_Get();
//   RenderDevice_SetViewMatrix(view);   // state->matrices.currentView + device call
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/device_surface_record.h"
#include "gfx/device/render_texture.h"
#include "gfx/render_target_texture.h"

namespace orrery {

// Stereo modes: 0 none, 1 one eye after the other, 2 and 3 both eyes in one
// pass. Eye mode 3 means no eye selected.
inline constexpr int32_t kStereoEyeNone = 3;

// Matrices the engine last gave the device (column-major 4x4), and those the
// bulk uploads copy into the eye constant blocks.
struct DeviceMatrixState {
    float projection[16] = {};
    float view[16] = {};
    float inverseView[16] = {};
    float viewProjection[16] = {};
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float currentView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float objectMatrices[3][16] = {};
    uint8_t customObjectConstants = 0;
};

struct DeviceEyeState {
    int32_t stereoMode = 0;
    int32_t eyeMode = kStereoEyeNone;
    uint8_t stereoModeChanged = 0;
    int32_t stereoEyeMask = 3;  // eyes a single-pass stereo render draws (bit 0 left, bit 1 right)
};

// Global shader state a capture publishes: the reference position (x, y, z,
// 0), the value after it, and whether the block must be re-uploaded.
struct CaptureGlobalState {
    float referencePosition[4] = {};
    float nextValue[4] = {};
    uint8_t dirty = 0;
};

struct DeviceFrameState {
    uint8_t frameActive = 0;
    uint8_t stateByte = 0;
    RenderTargetSetup boundTarget{};
    CaptureGlobalState captureState;
};

// Device settings scripts read and write, and the device callbacks they add.
struct DeviceScriptSettings {
    int32_t deviceValueA = 0;
    int32_t deviceValueB = 0;
    int32_t hookDefaultValue = 0;  // copied into a device hook object on activation
    LabeledArray<void (*)()> callbacks{};
};

// The block of global shader constants kept for the device. Every writer
// stores its values and then sets `changed`; the block is handed to the device
// by Device_ForwardGlobalConstants.
struct DeviceGlobalConstants {
    uint8_t changed = 0;
    // Left, right, bottom, top, near, far: (a, b, c, d) with a unit normal
    // pointing into the volume.
    float frustumPlanes[6][4] = {};
    float mainLightColor[4] = {};
    float mainLightDirection[4] = {};
    float defaultLighting[7][4] = {};
};

// What the camera render path keeps of the device: the single-pass stereo
// method in force, linear output, the side-by-side stereo layout, the camera
// constants last written, the cube-face and face-mode state, the scissor and
// the global shader-state block that script renders save and restore.
inline constexpr size_t kShaderStateBlockSize = 3972;
struct DeviceCameraState {
    int32_t singlePassMode = 0;
    uint8_t linearOutput = 0;
    int32_t stereoLayout = 0;  // 0: one eye at a time; 1: side by side
    uint8_t constantsDirty = 0;
    BuiltinCameraConstants constants{};
    uint8_t cubeFaceState = 0;
    uint8_t faceModeActive = 0;
    float faceModeValue = 0.0f;
    float stereoSeparationSign = 1.0f;  // 0: the view scalar is negated
    RectInt scissor{0, 0, 0, 0};
    uint8_t shaderState[kShaderStateBlockSize] = {};
};

struct RenderDeviceState {
    DeviceMatrixState matrices;
    DeviceCameraState camera;
    DeviceGlobalConstants globals;
    RectInt viewport{0, 0, 0, 0};
    DeviceEyeState eyes;
    DeviceFrameState frame;
    DeviceScriptSettings script;
};

// The state of the engine's use of the global device.
RenderDeviceState* RenderDeviceState_Get();
// Back to the start-up values (callbacks freed); the render module's
// uninstall and tests that install a fresh device call it.
void RenderDeviceState_Reset();

// Device calls that keep the state above; each does nothing more without a
// global device.
void RenderDevice_BeginFrame();
void RenderDevice_EndFrame();
void RenderDevice_SetStateByte(uint8_t value);
void RenderDevice_SetProjectionMatrix(const float* matrix16);
void RenderDevice_SetViewMatrix(const float* matrix16);
void RenderDevice_SetWorldMatrix(const float* matrix16, uint8_t matrixKind);
void RenderDevice_SetCustomObjectMatrices(const float* matrices48);
// The same calls on a given device (the state above is the one of the
// device the render thread drives); a null device only keeps the state.
void RenderDevice_SetProjectionMatrix(GraphicsDevice* device, const float* matrix16);
void RenderDevice_SetViewMatrix(GraphicsDevice* device, const float* matrix16);
void RenderDevice_SetWorldMatrix(GraphicsDevice* device, const float* matrix16, uint8_t matrixKind);
void RenderDevice_SetViewport(GraphicsDevice* device, const RectInt& viewport);
// The camera path's device calls; each keeps DeviceCameraState.
void RenderDevice_SetSinglePassStereo(int32_t mode, uint32_t flags);
void RenderDevice_SetLinearOutput(bool linear);
// Whether draws go into the faces of a cube (kept here, told to the device).
void RenderDevice_SetCubeFaceState(uint8_t value);
void RenderDevice_SetBuiltinCameraConstants(const BuiltinCameraConstants& constants);
void RenderDevice_SetStereoMatrix(int32_t eye, int32_t kind, const float* matrix16);
void RenderDevice_SetStereoViewport(int32_t eye, const RectInt& viewport);
void RenderDevice_Clear(uint32_t mask, const float* color4, float depth, uint32_t stencil);
void RenderDevice_ResetProjection();
// Back to the device's neutral state between renders (matrices kept).
void RenderDevice_ResetRenderState(int32_t mode);
// Binds the set-up (BindRenderTargets, with the set-up's flags) and keeps it;
// a set-up never built (no depth surface) binds the display.
void RenderDevice_BindTarget(const RenderTargetSetup& setup);
// Releases a temporary render texture, unbinding it first when bound.
void RenderDevice_ReleaseTexture(RenderTargetTexture* texture);

}  // namespace orrery
