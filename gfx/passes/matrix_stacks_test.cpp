// Device matrix stacks: capacity and underflow, push and pop restoring the
// device's matrices, per-eye stacks in eye-viewport mode, and the identity
// view load.
#include "gfx/passes/matrix_stacks.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The stacks are global, so they are replaced with fresh ones before and after each test;
// otherwise matrices left pushed by one test would change the counts seen by the next.
struct StackFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    StackFixture() { DeviceMatrixStacks_Global() = DeviceMatrixStacks{}; }
    ~StackFixture() override { DeviceMatrixStacks_Global() = DeviceMatrixStacks{}; }
    static void Filled(float value, float* out) {
        for (int i = 0; i < 16; ++i) out[i] = value;
    }
};

using DeviceMatrixStack = StackFixture;

// The count starts at 1 for the bottom entry, so fifteen pushes bring it to 16. The next push logs
// one error and leaves the count there.
TEST_F(DeviceMatrixStack, FifteenPushesFitAndTheSixteenthIsRefused) {
    MatrixStack64 stack;
    float m[16];
    LogCapture log;
    for (int i = 0; i < 15; ++i) {
        Filled(float(i), m);
        MatrixStack_Push(&stack, m);
    }
    EXPECT_EQ(log.Count(), 0u);
    MatrixStack_Push(&stack, m);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(stack.count, 16);
    EXPECT_EQ(MatrixStack_Pop(&stack)[0], 14.0f);
}

TEST_F(DeviceMatrixStack, PopWithoutPushUnderflowsEachStackAndSetsEntryZero) {
    LogCapture log;
    PopDeviceMatrices(&device);
    // One underflow each for world, view and projection; the eye stacks are not popped with the
    // eye mode off.
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(ExpectCall<device_call::SetProjectionMatrix>(device).matrix[0], 0.0f);
    ExpectCallCount<device_call::SetEyeMatrix>(device, 0);
}

TEST_F(DeviceMatrixStack, PushThenPopRestoresTheDeviceMatricesPerEyeToo) {
    // Set before the push, because push and pop each read the mode for themselves.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.eyeViewportMode = 1; });
    float saved[16], other[16];
    Filled(2.0f, saved);
    Filled(9.0f, other);
    device.SetViewMatrix(saved);
    device.SetEyeMatrix(1, 4, saved);
    PushDeviceMatrices(&device);
    device.SetViewMatrix(other);
    device.SetEyeMatrix(1, 4, other);
    LogCapture log;
    PopDeviceMatrices(&device);
    EXPECT_EQ(log.Count(), 0u);
    float now[16];
    device.GetViewMatrix(now);
    EXPECT_EQ(now[5], 2.0f);
    device.GetEyeMatrix(1, 4, now);
    EXPECT_EQ(now[5], 2.0f);
    // Two calls come from the test itself and six from the pop, two eyes times three kinds.
    ExpectCallCount<device_call::SetEyeMatrix>(device, 2 + 6);
}

TEST_F(DeviceMatrixStack, IdentityViewWithTheProjectionAndPerEye) {
    float projection[16], eye[16];
    Filled(3.0f, projection);
    Filled(4.0f, eye);
    LoadProjectionWithIdentityView(&device, projection, eye);
    EXPECT_EQ(ExpectLastCall<device_call::SetViewMatrix>(device).matrix[5], 1.0f);
    ExpectCallCount<device_call::SetEyeMatrix>(device, 0);

    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.eyeViewportMode = 1; });
    LoadProjectionWithIdentityView(&device, projection, eye);
    const auto calls = device.Calls<device_call::SetEyeMatrix>();
    // The kinds run 0, 1, 4 for eye 0 and then again for eye 1, so call 0 carries the eye
    // projection and call 2 an identity matrix, whose element 1 lies off the diagonal.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, 0);
    EXPECT_EQ(calls[0].matrix[0], 4.0f);
    EXPECT_EQ(calls[2].kind, 4);
    EXPECT_EQ(calls[2].matrix[1], 0.0f);
    LogCapture log;
    LoadProjectionWithIdentityView(&device, projection, nullptr);
    // The missing eye projection is logged once for the call, not once per eye.
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace orrery
