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
    held->deviceId = 77;
    DeviceSurfaceObject_Destroy(held);
    const auto calls = device.Calls<device_call::ReleaseHandle>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handle, 77u);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
