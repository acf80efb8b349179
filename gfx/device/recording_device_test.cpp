#include "gfx/device/recording_device.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(RecordingDevice, RecordsCallsInOrderAndIsReachedThroughTheAccessor) {
  RecordingGraphicsDevice device;
  GraphicsDevice* previous = SetGraphicsDevice(&device);
  EXPECT_EQ(GetGraphicsDevice(), &device);
  GetGraphicsDevice()->RegisterConstantBlock(7, 1088);
  GetGraphicsDevice()->SetStereoTarget(3);
  ASSERT_EQ(device.commands.size(), 2u);
  EXPECT_EQ(device.commands[0].call, DeviceCall::kRegisterConstantBlock);
  EXPECT_EQ(device.commands[0].a, 7);
  EXPECT_EQ(device.commands[0].b, 1088);
  EXPECT_EQ(device.commands[1].call, DeviceCall::kSetStereoTarget);
  EXPECT_EQ(SetGraphicsDevice(previous), &device);
}

TEST(RecordingDevice, EyeRectOfMonoReadsEyeZero) {
  RecordingGraphicsDevice device;
  device.eyeRects[0] = {1, 2, 3, 4};
  device.eyeRects[1] = {5, 6, 7, 8};
  EXPECT_EQ(device.GetEyeRect(2).x, 1.0f);
  EXPECT_EQ(device.GetEyeRect(1).x, 5.0f);
}

}  // namespace
}  // namespace orrery
