// In-memory graphics device that records every call in order.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/device/graphics_device.h"

namespace orrery {

enum class DeviceCall : uint8_t {
  kAdjustProjection,
  kRegisterConstantBlock,
  kSetStereoConstant,
  kRegisterStereoConstant,
  kSetStereoTarget,
  kWantsSecondStereoValue,
  kGetEyeRect,
  kReleaseHandle,
  kSetWorldMatrix,
  kSetViewMatrix,
  kSetCustomObjectMatrices,
  kReadbackBuffer,
  kReadbackTexture,
  kPollReadback,
  kReleaseReadback,
};

struct DeviceCommand {
  DeviceCall call;
  int64_t a = 0;  // id, slot, size, target or eye, by call
  int64_t b = 0;  // size or matrix kind, by call
  std::vector<uint8_t> bytes;
};

class RecordingGraphicsDevice : public GraphicsDevice {
 public:
  void AdjustProjection(float* matrix) override;
  void RegisterConstantBlock(uint64_t id, uint32_t size) override;
  void SetStereoConstant(uint32_t slot, const void* data, uint32_t size) override;
  void RegisterStereoConstant(uint32_t size) override;
  void SetStereoTarget(int32_t target) override;
  bool WantsSecondStereoValue() override;
  DeviceRect GetEyeRect(int32_t eye) override;
  void ReleaseHandle(uint64_t handle) override;
  void SetWorldMatrix(const float* matrix, uint8_t matrixKind) override;
  void SetViewMatrix(const float* matrix) override;
  void SetCustomObjectMatrices(const float* matrices48) override;
  void ReadbackBuffer(DeviceReadback* request, const GpuBuffer* buffer, uint64_t offset, uint64_t count,
                      void* destination) override;
  void ReadbackTexture(DeviceReadback* request, const GpuTexture* texture, const ReadbackRegion& region,
                       void* destination) override;
  // Copies stay in flight (status 1) until readbacksFinished is set or a
  // poll waits.
  void PollReadback(DeviceReadback* request, bool wait) override;
  void ReleaseReadback(DeviceReadback* request) override;
  bool readbacksFinished = false;

  // Answer of WantsSecondStereoValue.
  bool secondStereoValue = false;

  std::vector<DeviceCommand> commands;
  // Commands of one kind, in order.
  std::vector<DeviceCommand> CommandsOf(DeviceCall call) const;
};

}  // namespace orrery
