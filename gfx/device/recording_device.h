// In-memory graphics device that records every call in order.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_texture.h"

namespace orrery {

enum class DeviceCall : uint8_t {
  kBeginFrame,
  kEndFrame,
  kIsReadyToRender,
  kSetStateByte,
  kSetProjectionMatrix,
  kCreateRenderTexture,
  kReleaseRenderTexture,
  kBindRenderTarget,
  kClear,
  kCopyCubeFaces,
  kRenderCapturePass,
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
  kWaitIdle,
};

struct DeviceCommand {
  DeviceCall call;
  int64_t a = 0;  // id, slot, size, target or eye, by call
  int64_t b = 0;  // size or matrix kind, by call
  std::vector<uint8_t> bytes;
};

class RecordingGraphicsDevice : public GraphicsDevice {
 public:
  // Capture calls (recording_device_capture.cpp). Bind records {face, mip}
  // in a, b; clear records the mask in a, stencil in b and colour then depth
  // as bytes; copy records size in a, flags in b.
  void BeginFrame() override;
  void EndFrame() override;
  bool IsReadyToRender() override;
  void SetStateByte(uint8_t value) override;
  void SetProjectionMatrix(const float* matrix) override;
  RenderTexture* CreateRenderTexture(const RenderTextureDesc& desc) override;
  void ReleaseRenderTexture(RenderTexture* texture) override;
  void BindRenderTarget(RenderTexture* texture, int32_t mip, int32_t face) override;
  void Clear(uint32_t mask, const float* color, float depth, uint32_t stencil) override;
  void CopyCubeFaces(RenderTexture* source, int32_t mip, CubeTexture* destination, int32_t size,
                     uint32_t flags) override;
  void RenderCapturePass(int32_t passCode) override;
  // Format the device grants render textures instead of the requested one
  // (negative: the requested one).
  int64_t grantedRenderTextureFormat = -1;
  // Descriptors of the render textures created, in order.
  std::vector<RenderTextureDesc> renderTextureRequests;

  void AdjustProjection(float* matrix) override;
  void RegisterConstantBlock(uint64_t id, uint32_t size) override;
  void SetStereoConstant(uint32_t slot, const void* data, uint32_t size) override;
  void RegisterStereoConstant(uint32_t size) override;
  void SetStereoTarget(int32_t target) override;
  bool WantsSecondStereoValue() override;
  DeviceRect GetEyeRect(int32_t eye) override;
  void ReleaseHandle(uint64_t handle) override;
  void WaitIdle() override;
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
