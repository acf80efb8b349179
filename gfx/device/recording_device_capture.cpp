/*
 * Appends an entry to `commands` for each overridden device call and also passes the call to the
 * GraphicsDevice base, so the call order can be read back while the base still does its part. An
 * entry holds a call code, two numbers whose meaning depends on the call, and bytes for float
 * data. Most overrides record first and forward second; IsReadyToRender and CreateRenderTexture
 * forward first because their entries hold the answer.
 */
#include <cstring>

#include "gfx/device/recording_device.h"

namespace orrery {
namespace {
// Copies the floats in native byte order, so an entry stays correct after the caller changes or
// frees its array. `data` must hold `count` floats.
std::vector<uint8_t> FloatBytes(const float* data, size_t count) {
  std::vector<uint8_t> out(count * sizeof(float));
  std::memcpy(out.data(), data, out.size());
  return out;
}
}  // namespace

void RecordingGraphicsDevice::BeginFrame() {
  commands.push_back({DeviceCall::kBeginFrame, 0, 0, {}});
  GraphicsDevice::BeginFrame();
}

void RecordingGraphicsDevice::EndFrame() {
  commands.push_back({DeviceCall::kEndFrame, 0, 0, {}});
  GraphicsDevice::EndFrame();
}

bool RecordingGraphicsDevice::IsReadyToRender() {
  const bool ready = GraphicsDevice::IsReadyToRender();
  commands.push_back({DeviceCall::kIsReadyToRender, ready, 0, {}});
  return ready;
}

void RecordingGraphicsDevice::SetStateByte(uint8_t value) {
  commands.push_back({DeviceCall::kSetStateByte, value, 0, {}});
  GraphicsDevice::SetStateByte(value);
}

void RecordingGraphicsDevice::SetProjectionMatrix(const float* matrix) {
  commands.push_back({DeviceCall::kSetProjectionMatrix, 0, 0, FloatBytes(matrix, 16)});
  GraphicsDevice::SetProjectionMatrix(matrix);
}

RenderTexture* RecordingGraphicsDevice::CreateRenderTexture(const RenderTextureDesc& desc) {
  renderTextureRequests.push_back(desc);
  RenderTexture* texture = GraphicsDevice::CreateRenderTexture(desc);
  // A negative setting keeps the format the base chose. The override comes before the entry, which
  // pairs the requested format with the one finally granted.
  if (grantedRenderTextureFormat >= 0) texture->format = static_cast<uint32_t>(grantedRenderTextureFormat);
  commands.push_back({DeviceCall::kCreateRenderTexture, desc.colorFormat, texture->format, {}});
  return texture;
}

void RecordingGraphicsDevice::ReleaseRenderTexture(RenderTexture* texture) {
  commands.push_back({DeviceCall::kReleaseRenderTexture, 0, 0, {}});
  GraphicsDevice::ReleaseRenderTexture(texture);
}

void RecordingGraphicsDevice::BindRenderTarget(RenderTexture* texture, int32_t mip, int32_t face) {
  // Face -1 marks a null texture, so it cannot be mistaken for a bind of face 0.
  commands.push_back({DeviceCall::kBindRenderTarget, texture != nullptr ? face : -1, mip, {}});
  GraphicsDevice::BindRenderTarget(texture, mip, face);
}

void RecordingGraphicsDevice::Clear(uint32_t mask, const float* color, float depth, uint32_t stencil) {
  // The payload is 20 bytes: four colour floats, then the depth.
  std::vector<uint8_t> bytes = FloatBytes(color, 4);
  const std::vector<uint8_t> d = FloatBytes(&depth, 1);
  bytes.insert(bytes.end(), d.begin(), d.end());
  commands.push_back({DeviceCall::kClear, mask, stencil, std::move(bytes)});
  GraphicsDevice::Clear(mask, color, depth, stencil);
}

void RecordingGraphicsDevice::CopyCubeFaces(RenderTexture* source, int32_t mip, CubeTexture* destination,
                                            int32_t size, uint32_t flags) {
  commands.push_back({DeviceCall::kCopyCubeFaces, size, flags, {}});
  GraphicsDevice::CopyCubeFaces(source, mip, destination, size, flags);
}

void RecordingGraphicsDevice::RenderCapturePass(int32_t passCode) {
  commands.push_back({DeviceCall::kRenderCapturePass, passCode, 0, {}});
  GraphicsDevice::RenderCapturePass(passCode);
}

}  // namespace orrery
