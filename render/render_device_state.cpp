/*
 * Keeps one process-wide record of what was last asked of the graphics device and forwards each
 * request to the device when there is one. Matrices, viewport and state byte are recorded even
 * without a device, so readers of the record see the same values either way. The overloads without
 * a device argument look up the current one and share the same path.
 */
#include "render/render_device_state.h"

#include <cstring>

namespace orrery {
namespace {
RenderDeviceState g_state;
}  // namespace

RenderDeviceState* RenderDeviceState_Get() { return &g_state; }

void RenderDeviceState_Reset() {
    // Freed before the assignment below, which overwrites the array's fields and would lose its
    // storage.
    LabeledArray_FreeAndReset(g_state.script.callbacks);
    g_state = RenderDeviceState{};
}

void RenderDevice_BeginFrame() {
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        device->BeginFrame();
        // Set only when a device really began a frame; without one the flag keeps its earlier
        // value.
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
    std::memcpy(g_state.matrices.projection, matrix, sizeof(g_state.matrices.projection));
    if (device != nullptr) device->SetProjectionMatrix(matrix);
}

void RenderDevice_SetViewMatrix(GraphicsDevice* device, const float* matrix) {
    std::memcpy(g_state.matrices.currentView, matrix, sizeof(g_state.matrices.currentView));
    if (device != nullptr) device->SetViewMatrix(matrix);
}

void RenderDevice_SetWorldMatrix(GraphicsDevice* device, const float* matrix, uint8_t matrixKind) {
    std::memcpy(g_state.matrices.world, matrix, sizeof(g_state.matrices.world));
    if (device != nullptr) device->SetWorldMatrix(matrix, matrixKind);
}

void RenderDevice_SetViewport(GraphicsDevice* device, const RectInt& viewport) {
    g_state.viewport = viewport;
    if (device != nullptr) device->SetViewport(viewport);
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
    // The source must hold at least as many bytes as the stored block, since the size is taken
    // from the destination.
    std::memcpy(g_state.matrices.objectMatrices, matrices48, sizeof(g_state.matrices.objectMatrices));
    g_state.matrices.customObjectConstants = 1;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetCustomObjectMatrices(matrices48);
}

bool RenderDevice_BindTargetChecked(const RenderTargetSetup& setup) {
    // A failed bind returns before the record changes, so it still names the previous target.
    if (!BindRenderTargetsChecked(setup)) return false;
    g_state.frame.boundTarget = setup;
    return true;
}

void RenderDevice_BindTarget(const RenderTargetSetup& setup) {
    BindRenderTargets(setup);
    g_state.frame.boundTarget = setup;
}

void RenderDevice_ReleaseTexture(RenderTexture* texture) {
    // The record is cleared before the release so that it never names a texture given back. The
    // null test matters because a null argument would match a setup without a texture and wipe it.
    if (texture != nullptr && g_state.frame.boundTarget.texture == texture) g_state.frame.boundTarget = {};
    TempRenderTexture_Release(texture);
}

}  // namespace orrery
