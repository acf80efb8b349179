#include "gfx/device/device_use_state.h"

#include <gtest/gtest.h>

#include <optional>

#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

// The engine reads back what it told the device, per device: the calls go
// to the device and the state stays beside it.
TEST(DeviceUseState, KeepsWhatTheEngineSetPerDevice) {
    RecordingGraphicsDevice first, second;
    GfxDevice_SetStereoTargetMode(&first, 2);
    GfxDevice_SetStereoAuxValue(&first, true);
    EXPECT_EQ(GfxDevice_GetStereoTargetMode(&first), 2);
    EXPECT_TRUE(GfxDevice_GetStereoAuxValue(&first));
    EXPECT_EQ(GfxDevice_GetStereoTargetMode(&second), 0);
    EXPECT_FALSE(GfxDevice_GetStereoAuxValue(&second));
    EXPECT_EQ(ExpectLastCall<device_call::SetStereoTargetMode>(first).mode, 2);
    EXPECT_TRUE(ExpectLastCall<device_call::SetStereoAuxValue>(first).value);
    GfxDevice_SetStereoAuxValue(&first, false);
    EXPECT_FALSE(GfxDevice_GetStereoAuxValue(&first));
    GfxDevice_SetStereoEye(&first, 2);
    EXPECT_EQ(GfxDevice_GetStereoEye(&first), 2);
    EXPECT_EQ(GfxDevice_GetStereoEye(&second), 0);
    EXPECT_EQ(ExpectLastCall<device_call::SetStereoEye>(first).eye, 2);
}

// The bound mip and slice follow the bindings the device accepted; a
// refused one leaves the last accepted binding's.
TEST(DeviceUseState, BoundMipAndSliceFollowAcceptedBindings) {
    RecordingGraphicsDevice device;
    RenderTargetSetup bound;
    bound.colorCount = 1;
    bound.colorSurfaces[0] = device.GetDefaultColorSurface();
    bound.mipLevel = 2;
    bound.depthSlice = 3;
    ASSERT_TRUE(GraphicsDevice_SetRenderTargets(&device, bound));
    EXPECT_EQ(GfxDevice_GetCurrentMip(&device), 2);
    EXPECT_EQ(GfxDevice_GetCurrentSlice(&device), 3);

    DeviceSurfaceRecord stale;
    stale.nativeHandle = {5, 9};  // never issued
    RenderTargetSetup refused = bound;
    refused.colorSurfaces[0] = &stale;
    refused.mipLevel = 4;
    refused.depthSlice = -1;
    device.ExpectInvalidCalls(1);
    EXPECT_FALSE(GraphicsDevice_SetRenderTargets(&device, refused));
    EXPECT_EQ(GfxDevice_GetCurrentMip(&device), 2);
    EXPECT_EQ(GfxDevice_GetCurrentSlice(&device), 3);
}

// A device made where a destroyed one lived starts from the defaults, not
// from what the engine told the one before.
TEST(DeviceUseState, ADestroyedDeviceTakesItsStateWithIt) {
    std::optional<RecordingGraphicsDevice> device;
    device.emplace();
    GraphicsDevice* const address = &*device;
    GfxDevice_SetStereoTargetMode(address, 3);
    device.reset();
    device.emplace();
    ASSERT_EQ(static_cast<GraphicsDevice*>(&*device), address);
    EXPECT_EQ(GfxDevice_GetStereoTargetMode(&*device), 0);
}

}  // namespace
}  // namespace orrery
