#include "gfx/device/recording_device.h"

#include <cstddef>
#include <cstring>

namespace orrery {
namespace {
std::vector<uint8_t> Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}
}  // namespace

void RecordingGraphicsDevice::AdjustProjection(float* matrix) {
  commands.push_back({DeviceCall::kAdjustProjection, projectionCapability, projectionDeviceByte, {}});
  GraphicsDevice::AdjustProjection(matrix);
}

void RecordingGraphicsDevice::RegisterConstantBlock(uint64_t id, uint32_t size) {
  commands.push_back({DeviceCall::kRegisterConstantBlock, static_cast<int64_t>(id), size, {}});
}

void RecordingGraphicsDevice::SetStereoConstant(uint32_t slot, const void* data, uint32_t size) {
  commands.push_back({DeviceCall::kSetStereoConstant, slot, size, Bytes(data, size)});
}

void RecordingGraphicsDevice::RegisterStereoConstant(uint32_t size) {
  commands.push_back({DeviceCall::kRegisterStereoConstant, size, 0, {}});
}

void RecordingGraphicsDevice::SetStereoTarget(int32_t target) {
  commands.push_back({DeviceCall::kSetStereoTarget, target, 0, {}});
}

bool RecordingGraphicsDevice::WantsSecondStereoValue() {
  commands.push_back({DeviceCall::kWantsSecondStereoValue, secondStereoValue, 0, {}});
  return secondStereoValue;
}

DeviceRect RecordingGraphicsDevice::GetEyeRect(int32_t eye) {
  commands.push_back({DeviceCall::kGetEyeRect, eye, 0, {}});
  return GraphicsDevice::GetEyeRect(eye);
}

void RecordingGraphicsDevice::ReleaseHandle(uint64_t handle) {
  commands.push_back({DeviceCall::kReleaseHandle, static_cast<int64_t>(handle), 0, {}});
}

void RecordingGraphicsDevice::WaitIdle() { commands.push_back({DeviceCall::kWaitIdle, 0, 0, {}}); }

void RecordingGraphicsDevice::SetWorldMatrix(const float* matrix, uint8_t matrixKind) {
  commands.push_back({DeviceCall::kSetWorldMatrix, 0, matrixKind, Bytes(matrix, 64)});
  std::memcpy(worldMatrix, matrix, 64);
}

void RecordingGraphicsDevice::SetViewMatrix(const float* matrix) {
  commands.push_back({DeviceCall::kSetViewMatrix, 0, 0, Bytes(matrix, 64)});
  std::memcpy(currentViewMatrix, matrix, 64);
}

void RecordingGraphicsDevice::SetCustomObjectMatrices(const float* matrices48) {
  commands.push_back({DeviceCall::kSetCustomObjectMatrices, 0, 0, Bytes(matrices48, 192)});
  std::memcpy(objectMatrices, matrices48, 192);
  customObjectConstants = 1;
}

std::vector<DeviceCommand> RecordingGraphicsDevice::CommandsOf(DeviceCall call) const {
  std::vector<DeviceCommand> out;
  for (const DeviceCommand& c : commands)
    if (c.call == call) out.push_back(c);
  return out;
}

void RecordingGraphicsDevice::ReadbackBuffer(DeviceReadback* request, const GpuBuffer* buffer, uint64_t offset,
                                             uint64_t count, void* destination) {
  commands.push_back({DeviceCall::kReadbackBuffer, static_cast<int64_t>(offset), static_cast<int64_t>(count), {}});
  GraphicsDevice::ReadbackBuffer(request, buffer, offset, count, destination);
}

void RecordingGraphicsDevice::ReadbackTexture(DeviceReadback* request, const GpuTexture* texture,
                                              const ReadbackRegion& region, void* destination) {
  commands.push_back({DeviceCall::kReadbackTexture, region.width, region.height, {}});
  GraphicsDevice::ReadbackTexture(request, texture, region, destination);
}

void RecordingGraphicsDevice::PollReadback(DeviceReadback* request, bool wait) {
  commands.push_back({DeviceCall::kPollReadback, wait ? 1 : 0, request->status, {}});
  if (wait || readbacksFinished) GraphicsDevice::PollReadback(request, wait);
}

void RecordingGraphicsDevice::ReleaseReadback(DeviceReadback* request) {
  commands.push_back({DeviceCall::kReleaseReadback, 0, 0, {}});
  GraphicsDevice::ReleaseReadback(request);
}

}  // namespace orrery
