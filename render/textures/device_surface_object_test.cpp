/*
 * Checks against a recording device that destroying a surface object destroys the render surface
 * it holds, and that an empty one asks nothing of the device.
 */
#include "render/textures/device_surface_object.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"

namespace orrery {
namespace {

TEST(DeviceSurfaceObject, GivesItsIdBack) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    DeviceSurfaceObject* none = DeviceSurfaceObject_Create();
    DeviceSurfaceObject_Destroy(none);
    DeviceSurfaceObject* held = DeviceSurfaceObject_Create();
    RenderTextureDesc desc;
    desc.width = desc.height = 4;
    held->deviceId = device.CreateRenderSurface(desc, nullptr);
    ASSERT_FALSE(held->deviceId.IsNull());
    // Copied now, because held is gone by the time the recorded call is compared.
    const RenderSurfaceHandle surface = held->deviceId;
    DeviceSurfaceObject_Destroy(held);
    const auto calls = device.Calls<device_call::DestroyRenderSurface>();
    // One call for two destroyed objects: the one with a null handle made none.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].surface, surface);
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kRenderSurface), 0u);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
