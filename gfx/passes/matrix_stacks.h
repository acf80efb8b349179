// Saved device matrices for immediate-mode drawing: world, view and
// projection stacks, and per-eye stacks when the device sets both eyes'
// viewports. Each stack holds 16 matrices. Render thread.
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/passes/device_routines.h"

namespace orrery {

inline constexpr int32_t kMatrixStackCapacity = 16;

// A state stack of 4x4 float matrices, its zero bottom entry below the
// first push.
struct MatrixStack64 : StateStack64 {
    MatrixStack64() : StateStack64{{}, 1} {}
};
static_assert(sizeof(StateStack64::entries) / sizeof(StateStack64::entries[0]) == kMatrixStackCapacity);

// Overflow (a count of 16) logs an error and stores nothing.
void MatrixStack_Push(MatrixStack64* stack, const float* matrix16);
// The matrix the last push saved, popped; underflow (nothing pushed) logs
// an error, keeps the count and answers the zero bottom entry.
const float* MatrixStack_Pop(MatrixStack64* stack);

// The eye matrix kinds the per-eye stacks save, in order.
inline constexpr int32_t kEyeMatrixKinds[3] = {0, 1, 4};

struct DeviceMatrixStacks {
    MatrixStack64 world, view, projection;
    MatrixStack64 eyes[2][3];
};
DeviceMatrixStacks& DeviceMatrixStacks_Global();

void PushDeviceMatrices(GraphicsDevice* device);
void PopDeviceMatrices(GraphicsDevice* device);
// The tops a pop of the global stacks leaves (the eye stacks only when
// `eyes`), for a caller that hands them to the device itself.
struct DeviceMatrixTops {
    const float* world;
    const float* view;
    const float* projection;
    const float* eyes[2][3];
};
DeviceMatrixTops DeviceMatrixStacks_Pop(bool eyes);
// Whether the device keeps per-eye matrices the stacks save.
bool DeviceMatrixStacks_SaveEyes(GraphicsDevice* device);
// The projection with an identity view; per eye too when the device sets
// both eyes' viewports, each eye's projection being `eyeProjection` (the
// thread's graphics context's; null: an error is logged and the eyes keep
// theirs).
void LoadProjectionWithIdentityView(GraphicsDevice* device, const float* projection16,
                                    const float* eyeProjection16);

}  // namespace orrery
