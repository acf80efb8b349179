/*
 * Saves the device's world, view and projection matrices on one process-wide set of stacks and
 * later hands them back. A push reads each matrix from the device into a local buffer and stores
 * it; a pop collects the stack tops first and then passes them to the device setters. With an eye
 * viewport mode set, six more stacks take part, so the mode has to be the same at a push and its
 * matching pop for the stacks to stay level.
 */
#include "gfx/passes/matrix_stacks.h"

#include <cstring>

#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool EyeMode(GraphicsDevice* device) { return device->GetCapabilities().eyeViewportMode != 0; }

}  // namespace

void MatrixStack_Push(MatrixStack64* stack, const float* matrix16) { StateStack64_Push(stack, matrix16); }

// The top is read before the count drops: after one push the count is 2, so entry 1 is answered
// and the count returns to 1. The pointer aims into the stack's own storage, so use it before the
// next push reuses that entry.
const float* MatrixStack_Pop(MatrixStack64* stack) {
    const auto* top = reinterpret_cast<const float*>(stack->entries[stack->count - 1]);
    StateStack64_Pop(stack);
    return top;
}

DeviceMatrixStacks& DeviceMatrixStacks_Global() {
    static DeviceMatrixStacks stacks;
    return stacks;
}

void PushDeviceMatrices(GraphicsDevice* device) {
    DeviceMatrixStacks& s = DeviceMatrixStacks_Global();
    float m[16];
    device->GetViewMatrix(m);
    MatrixStack_Push(&s.view, m);
    device->GetWorldMatrix(m);
    MatrixStack_Push(&s.world, m);
    device->GetProjectionMatrix(m);
    MatrixStack_Push(&s.projection, m);
    if (!EyeMode(device)) return;
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k) {
            device->GetEyeMatrix(eye, kEyeMatrixKinds[k], m);
            MatrixStack_Push(&s.eyes[eye][k], m);
        }
}

DeviceMatrixTops DeviceMatrixStacks_Pop(bool eyes) {
    DeviceMatrixStacks& s = DeviceMatrixStacks_Global();
    DeviceMatrixTops tops{};
    tops.world = MatrixStack_Pop(&s.world);
    tops.view = MatrixStack_Pop(&s.view);
    tops.projection = MatrixStack_Pop(&s.projection);
    if (!eyes) return tops;
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k) tops.eyes[eye][k] = MatrixStack_Pop(&s.eyes[eye][k]);
    return tops;
}

bool DeviceMatrixStacks_SaveEyes(GraphicsDevice* device) { return EyeMode(device); }

void PopDeviceMatrices(GraphicsDevice* device) {
    const bool eyes = EyeMode(device);
    const DeviceMatrixTops tops = DeviceMatrixStacks_Pop(eyes);
    device->SetProjectionMatrix(tops.projection);
    device->SetViewMatrix(tops.view);
    device->SetWorldMatrix(tops.world, 0);
    if (!eyes) return;
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k) device->SetEyeMatrix(eye, kEyeMatrixKinds[k], tops.eyes[eye][k]);
}

void LoadProjectionWithIdentityView(GraphicsDevice* device, const float* projection16,
                                    const float* eyeProjection16) {
    device->SetProjectionMatrix(projection16);
    device->SetViewMatrix(kIdentity);
    if (!EyeMode(device)) return;
    if (eyeProjection16 == nullptr)
        LogReport_Simple("No graphics context on this thread for the eye projections", __FILE__, __LINE__);
    for (int eye = 0; eye < 2; ++eye) {
        // Without an eye projection kind 0 keeps its matrix, while kinds 1 and 4 still become
        // identity.
        if (eyeProjection16 != nullptr) device->SetEyeMatrix(eye, 0, eyeProjection16);
        device->SetEyeMatrix(eye, 1, kIdentity);
        device->SetEyeMatrix(eye, 4, kIdentity);
    }
}

}  // namespace orrery
