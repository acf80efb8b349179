// The abstract graphics device the render code drives, and the global
// accessor through which it is reached. The one implementation on this
// machine is RecordingGraphicsDevice, which keeps state in memory and records
// every call in order so tests can assert on what the engine asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "core/labeled_array.h"

namespace orrery {

// Pixel rectangle of an eye's viewport: x, y, width, height.
struct DeviceRect {
  float x, y, width, height;
};
static_assert(sizeof(DeviceRect) == 16);

// Render textures, cube outputs and the capture state: render_texture.h.
struct RenderTexture;
struct RenderTextureDesc;
struct CubeTexture;

// Global shader state a capture publishes: the reference position (x, y, z,
// 0), the value after it, and whether the block must be re-uploaded.
struct CaptureGlobalState {
  float referencePosition[4] = {};
  float nextValue[4] = {};
  uint8_t dirty = 0;
};

// Device kinds the stereo code tells apart.
inline constexpr int32_t kDeviceKindMultiView = 16;
inline constexpr int32_t kDeviceKindNoStereoConstantsA = 18;
inline constexpr int32_t kDeviceKindNoStereoConstantsB = 21;

// Stereo modes: 0 none, 1 one eye after the other, 2 and 3 both eyes in one
// pass. Eye mode 3 means no eye selected.
inline constexpr int32_t kStereoEyeNone = 3;

// GPU memory the device can copy back: a buffer, and a texture's first level.
struct GpuBuffer {
  std::vector<uint8_t> bytes;
};
struct GpuTexture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 1;
  int32_t bytesPerPixel = 4;
  std::vector<uint8_t> bytes;  // rows of width * bytesPerPixel, slice after slice
};
// A copy back to CPU memory; status 1 while it is in flight, 0 when the
// destination holds the data.
struct DeviceReadback {
  int32_t status = 1;
  uint64_t size = 0;
  uint8_t* destination = nullptr;
  std::vector<uint8_t> source;  // the bytes the copy delivers
};
// Texture region of a readback: x, y, z, width, height, depth, mip level, face.
struct ReadbackRegion {
  int32_t x, y, z, width, height, depth, mip, face;
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice();

  // --- Stereo state, read and written by the stereo matrix state.
  int32_t stereoMode = 0;
  int32_t eyeMode = kStereoEyeNone;
  int32_t deviceKind = 0;
  uint8_t projectionCapability = 0;  // reversed depth
  uint8_t projectionDeviceByte = 0;  // clip depth from 0 to w
  uint8_t stereoModeChanged = 0;
  DeviceRect eyeRects[2] = {};
  // Device matrices copied by the bulk uploads (column-major 4x4).
  float projectionMatrix[16] = {};
  float viewMatrix[16] = {};
  float inverseViewMatrix[16] = {};
  float viewProjectionMatrix[16] = {};

  // Projection adjustment the device applies to every projection, in place.
  virtual void AdjustProjection(float* matrix);
  // Constant block of `size` bytes that shaders read under `id`.
  virtual void RegisterConstantBlock(uint64_t id, uint32_t size) = 0;
  // Small constants of the stereo set-up (slot, bytes).
  virtual void SetStereoConstant(uint32_t slot, const void* data, uint32_t size) = 0;
  virtual void RegisterStereoConstant(uint32_t size) = 0;
  virtual void SetStereoTarget(int32_t target) = 0;
  // Whether the stereo state also passes a second 16-byte value to its sink.
  virtual bool WantsSecondStereoValue() = 0;
  // The device's viewport rectangle for eye 0 or 1 (2 reads eye 0).
  virtual DeviceRect GetEyeRect(int32_t eye);

  // Releases a device-side resource handle.
  virtual void ReleaseHandle(uint64_t handle) = 0;
  // Returns when all submitted work is done (the base device does it at once).
  virtual void WaitIdle() {}

  // --- Frames, render targets and captures. The base device keeps the
  // state; the recording device also records each call.
  virtual void BeginFrame();
  virtual void EndFrame();
  // Whether a frame begun now can be rendered.
  virtual bool IsReadyToRender();
  virtual void SetStateByte(uint8_t value);
  virtual void SetProjectionMatrix(const float* matrix);
  virtual RenderTexture* CreateRenderTexture(const RenderTextureDesc& desc);
  virtual void ReleaseRenderTexture(RenderTexture* texture);
  // Null texture: the default target.
  virtual void BindRenderTarget(RenderTexture* texture, int32_t mip, int32_t face);
  // Mask bit 0 colour, bit 1 depth, bit 2 stencil.
  virtual void Clear(uint32_t mask, const float* color, float depth, uint32_t stencil);
  virtual void CopyCubeFaces(RenderTexture* source, int32_t mip, CubeTexture* destination, int32_t size,
                             uint32_t flags);
  // Draws the scene into the bound target for one capture pass code.
  virtual void RenderCapturePass(int32_t passCode);

  uint8_t frameActive = 0;
  uint8_t readyToRender = 1;
  uint8_t stateByte = 0;
  RenderTexture* boundTarget = nullptr;
  int32_t boundMip = 0;
  int32_t boundFace = 0;
  CaptureGlobalState captureState;

  // --- Per-draw state.
  // Current world and view matrices (column-major).
  virtual const float* GetWorldMatrix() const { return worldMatrix; }
  virtual const float* GetViewMatrix() const { return currentViewMatrix; }
  virtual void SetWorldMatrix(const float* matrix, uint8_t matrixKind) = 0;
  virtual void SetViewMatrix(const float* matrix) = 0;
  // Three matrices of the per-object constants, marked as custom.
  virtual void SetCustomObjectMatrices(const float* matrices48) = 0;

  // --- Readbacks. The base device copies at once; devices with a queue
  // deliver on a later poll.
  virtual DeviceReadback* CreateReadback(uint64_t size);
  virtual void ReadbackBuffer(DeviceReadback* request, const GpuBuffer* buffer, uint64_t offset, uint64_t count,
                              void* destination);
  virtual void ReadbackTexture(DeviceReadback* request, const GpuTexture* texture, const ReadbackRegion& region,
                               void* destination);
  // Delivers the copy when it is done (wait: finish it now).
  virtual void PollReadback(DeviceReadback* request, bool wait);
  virtual void ReleaseReadback(DeviceReadback* request);

  float worldMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float currentViewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float objectMatrices[3][16] = {};
  uint8_t customObjectConstants = 0;

  // --- Script-facing settings and device callbacks.
  int32_t scriptSettingA = 0;
  int32_t scriptSettingB = 0;
  int32_t hookDefaultValue = 0;  // copied into a device hook object on activation
  LabeledArray<void (*)()> callbacks{};
};

GraphicsDevice* GetGraphicsDevice();
void GraphicsDevice_PollReadback(GraphicsDevice* device, DeviceReadback* request, bool wait);
// Installs the global device (null clears it); returns the previous one.
GraphicsDevice* SetGraphicsDevice(GraphicsDevice* device);

}  // namespace orrery
