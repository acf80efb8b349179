/*
 * Keeps one process-wide record of what the engine has sent to the graphics device, so matrices,
 * viewport, target and camera settings can be read back later. A setter stores its value first and
 * forwards it only if a device exists, so the record is filled even without one. The frame calls
 * are different: they change the record only when there is a device to call. Matrix calls without
 * a device argument look up the global device and use the overload that takes one. Nothing here
 * locks the record, so all calls belong on one thread.
 */
#include "render/device/render_device_state.h"

#include <cstring>

#include "gfx/passes/temporary_target_pool.h"
#include "gfx/targets/render_target_setup.h"

namespace orrery {
namespace {
RenderDeviceState g_state;
}  // namespace

RenderDeviceState* RenderDeviceState_Get() { return &g_state; }

void RenderDeviceState_Reset() {
    // The callbacks must be freed before the assignment below, which overwrites the array and
    // would lose its storage.
    LabeledArray_FreeAndReset(g_state.script.callbacks);
    g_state = RenderDeviceState{};
}

void RenderDevice_BeginFrame() {
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        device->BeginFrame();
        // Set inside the device check, so the flag stays 0 when no device began a frame.
        g_state.frame.frameActive = 1;
    }
}

void RenderDevice_EndFrame() {
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        device->EndFrame();
        g_state.frame.frameActive = 0;
    }
}

void RenderDevice_SetStateByte(uint8_t value) {
    g_state.frame.stateByte = value;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetStateByte(value);
}

void RenderDevice_SetProjectionMatrix(GraphicsDevice* device, const float* matrix) {
    // Copies 16 floats (64 bytes), so the caller's matrix may go away afterwards. Only the
    // projection changes here; the kept viewProjection is not recomputed.
    std::memcpy(g_state.matrices.projection, matrix, sizeof(g_state.matrices.projection));
    if (device != nullptr) device->SetProjectionMatrix(matrix);
}

void RenderDevice_SetViewMatrix(GraphicsDevice* device, const float* matrix) {
    // Goes into currentView, the field RenderStateSave_Capture reads. The separate view,
    // inverseView and viewProjection fields, which the bulk uploads of the eye blocks read, stay
    // as they are.
    std::memcpy(g_state.matrices.currentView, matrix, sizeof(g_state.matrices.currentView));
    if (device != nullptr) device->SetViewMatrix(matrix);
}

// matrixKind is only passed on to the device; the record keeps the matrix without its kind.
void RenderDevice_SetWorldMatrix(GraphicsDevice* device, const float* matrix, uint8_t matrixKind) {
    std::memcpy(g_state.matrices.world, matrix, sizeof(g_state.matrices.world));
    if (device != nullptr) device->SetWorldMatrix(matrix, matrixKind);
}

void RenderDevice_SetViewport(GraphicsDevice* device, const RectInt& viewport) {
    g_state.viewport = viewport;
    if (device != nullptr)
        device->SetViewport(DeviceViewport{viewport.x, viewport.y, viewport.width, viewport.height});
}

void RenderDevice_SetProjectionMatrix(const float* matrix) {
    RenderDevice_SetProjectionMatrix(GetGraphicsDevice(), matrix);
}

void RenderDevice_SetViewMatrix(const float* matrix) {
    RenderDevice_SetViewMatrix(GetGraphicsDevice(), matrix);
}

void RenderDevice_SetWorldMatrix(const float* matrix, uint8_t matrixKind) {
    RenderDevice_SetWorldMatrix(GetGraphicsDevice(), matrix, matrixKind);
}

void RenderDevice_SetCustomObjectMatrices(const float* matrices48) {
    // The size comes from the destination: 3 matrices of 16 floats, so the caller must supply 48
    // floats (192 bytes).
    std::memcpy(g_state.matrices.objectMatrices, matrices48, sizeof(g_state.matrices.objectMatrices));
    // Stays 1 until RenderDevice_ResetRenderState or a full reset clears it.
    g_state.matrices.customObjectConstants = 1;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetCustomObjectMatrices(matrices48);
}

// Only the mode is remembered; the flags go to the device and cannot be read back from the state.
void RenderDevice_SetSinglePassStereo(int32_t mode, uint32_t flags) {
    g_state.camera.singlePassMode = mode;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetSinglePassStereo(mode, flags);
}

void RenderDevice_SetLinearOutput(bool linear) {
    g_state.camera.linearOutput = linear ? 1 : 0;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetLinearOutput(linear);
}

void RenderDevice_SetCubeFaceState(uint8_t value) {
    g_state.camera.cubeFaceState = value;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetCubeFlag(value);
}

void RenderDevice_SetBuiltinCameraConstants(const BuiltinCameraConstants& constants) {
    g_state.camera.constantsDirty = 1;
    g_state.camera.constants = constants;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetBuiltinCameraConstants(constants);
}

// Pure forwarding: the per-eye matrix is not recorded, and without a device the call has no
// effect.
void RenderDevice_SetStereoMatrix(int32_t eye, int32_t kind, const float* matrix16) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetStereoMatrix(eye, kind, matrix16);
}

void RenderDevice_SetStereoViewport(int32_t eye, const RectInt& viewport) {
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->SetEyeViewport(eye, DeviceViewport{viewport.x, viewport.y, viewport.width, viewport.height});
}

void RenderDevice_Clear(uint32_t mask, const float* color4, float depth, uint32_t stencil) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->Clear(mask, color4, depth, stencil);
}

void RenderDevice_ResetProjection() {
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Uses the ordinary setter, so the kept projection becomes the identity along with the
    // device's.
    RenderDevice_SetProjectionMatrix(kIdentity);
}

// Ignores its argument and makes no device call. It clears two flags; the object matrices and
// camera constants they refer to keep their last values.
void RenderDevice_ResetRenderState(int32_t) {
    g_state.matrices.customObjectConstants = 0;
    g_state.camera.constantsDirty = 0;
}

void RenderDevice_BindTarget(const RenderTargetSetup& setup) {
    // The checked bind receives a pointer to this copy, so what it writes there reaches both the
    // bind and the record below, while the caller's set-up stays unchanged.
    RenderTargetSetup bound = setup;
    if (bound.depthSurface == nullptr) BindRenderTargetsChecked(&bound, nullptr, 0, 0, -1, 0);
    BindRenderTargets(bound, nullptr, bound.flags);
    g_state.frame.boundTarget = bound;
}

void RenderDevice_ReleaseTexture(RenderTargetTexture* texture) {
    const RenderTargetSetup& bound = g_state.frame.boundTarget;
    // colorCount is tested before slot 0 is read, so an empty set-up never matches. The record is
    // cleared before the release so that it does not keep a surface of a texture already given
    // back.
    if (texture != nullptr && bound.colorCount > 0 && bound.colorSurfaces[0] == texture->GetColorDeviceSurface())
        g_state.frame.boundTarget = {};
    // Also reached with a null texture, which only skips the comparison above.
    TempRenderTexture_Release(texture);
}

}  // namespace orrery
