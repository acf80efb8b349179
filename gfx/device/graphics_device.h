// The graphics device the render code drives: a flat interface of create /
// update / destroy / bind / draw / copy / read-back calls on typed handles
// (device_handles.h), and the global accessor through which it is reached.
// The interface holds no state: what the engine keeps about its own use of
// the device (current matrices, eye state, bound targets, script settings)
// lives engine-side (render/render_device_state.h). Every call with a stale
// or never-issued handle is answered as invalid (false, a null handle or
// status kReadbackInvalid) with one logged error naming the call and the
// handle; nothing is touched. A destroyed resource's slot is reused only
// after the EndFrame of the frame that destroyed it.
//
// The one implementation on this machine is RecordingGraphicsDevice
// (recording_device.h); device_conformance.h holds the suite every
// implementation must pass.
#pragma once

#include <array>
#include <cstdint>

#include "core/numeric_conversions.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/device_surface_record.h"
#include "gfx/device/global_constant_block.h"

namespace orrery {

class PropertySheet;

// Pixel rectangle of an eye's viewport: x, y, width, height.
struct DeviceRect {
    float x, y, width, height;
};
static_assert(sizeof(DeviceRect) == 16);

// Back-end kinds the engine tells apart.
inline constexpr int32_t kDeviceKindMultiView = 16;
inline constexpr int32_t kDeviceKindNoStereoConstantsA = 18;
inline constexpr int32_t kDeviceKindNoStereoConstantsB = 21;

// Bits of a per-format capability word.
inline constexpr uint32_t kFormatCapRenderTarget = 1u << 4;
inline constexpr uint32_t kFormatCapRandomWrite = 1u << 10;
inline constexpr uint32_t kFormatCapStencilView = 1u << 16;
// Bits 20..25: multi-sampling with 1, 2, 4, 8, 16 and 32 samples.
inline constexpr uint32_t kFormatCapSampleCountShift = 20;

constexpr std::array<uint32_t, 152> AllFormatsCapable() {
    std::array<uint32_t, 152> caps{};
    caps.fill(0xFFFFFFFFu);
    return caps;
}

// What the device answers about itself.
struct DeviceCapabilities {
    int32_t deviceKind = 0;
    uint8_t reversedDepth = 0;     // projections map near to 1
    uint8_t clipDepthZeroToW = 0;  // clip depth runs from 0 to w
    // Render textures.
    int32_t maxTextureSize = 16384;
    uint32_t defaultDepthFormat = 2;  // texture format code of a plain depth surface
    // Per texture format code, kFormatCap* bits; every format fully capable
    // unless a back end says otherwise.
    std::array<uint32_t, 152> formatCaps = AllFormatsCapable();
    int32_t npotLevel = 2;            // non-power-of-two support; 1: restricted
    uint8_t wrapMode3 = 1;            // sampler wrap mode 3
    uint8_t multisample2D = 1;        // multi-sampled 2D render textures
    uint8_t multisampleArray = 1;     // multi-sampled 2D array render textures
    uint8_t depthOnlyCubes = 1;       // depth-only cube render textures
    uint8_t volumeRenderTargets = 1;  // 3D render textures without random write
    uint8_t depthSamplingModes = 1;   // depth sampling modes other than 2
    uint8_t flagBit7Disabled = 0;     // render textures' descriptor flag bit 7 has no effect
    uint8_t flagBit10And17Enabled = 1;
    uint32_t flagBit14Format = 8;  // the one colour format descriptor flag bit 14 allows
    int32_t flagBit14Level = 2;    // support level of descriptor flag bit 14
    // Render targets.
    int32_t eyeViewportMode = 0;        // 1: binding sets both eyes' viewports
    uint8_t transientResolve = 0;       // multi-sampled transient surfaces can resolve
    uint8_t transientColorResolve = 0;  // ... their colour
    uint8_t transientDepthResolve = 0;  // ... their depth
};

// Render textures and their descriptors: render_texture.h.
struct RenderTextureDesc;

// The description handed to the device for one texture (nine 32-bit
// fields, in order). Format is a texture format table code; depth is 1 but
// for a 3D texture, slices 1 but for an array.
struct DeviceTextureDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t slices = 1;
    uint32_t format = 0;
    int32_t dimension = 2;
    int32_t mipCount = 1;
    int32_t samples = 1;
    uint32_t deviceFlags = 0;  // bit 1: random write
};
static_assert(sizeof(DeviceTextureDesc) == 36);

// Box of texels: origin and size.
struct DeviceBox {
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0, depth = 1;
};

// Texture region of a readback: x, y, z, width, height, depth, mip level, face.
struct ReadbackRegion {
    int32_t x, y, z, width, height, depth, mip, face;
};

// How a texture is sampled.
struct DeviceSamplerDesc {
    int32_t dimension = 2;
    int32_t filter = 1;
    int32_t wrapU = 0;
    int32_t wrapV = 0;
    int32_t wrapW = 0;
    int32_t anisotropy = 1;
    float mipBias = 0.0f;
    uint8_t mipsPresent = 0;
    int32_t remapSelect = 0;  // format remap, passed through
    int32_t extra = 2;        // passed through from the caller
};

// One draw from the bound targets: vertices (and indices when given) of the
// buffers, `count` elements from `first`, `instances` times.
struct DeviceDrawDesc {
    BufferHandle vertices{};
    BufferHandle indices{};  // null: not indexed
    uint32_t topology = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t instances = 1;
};

// Readback status: in flight, done (the destination holds the data), or the
// answer for a stale handle.
inline constexpr int32_t kReadbackDone = 0;
inline constexpr int32_t kReadbackInFlight = 1;
inline constexpr int32_t kReadbackInvalid = -1;

class GraphicsDevice {
public:
    virtual ~GraphicsDevice();

    // --- What the device is.
    virtual DeviceCapabilities GetCapabilities() = 0;
    // The device's viewport rectangle for eye 0 or 1 (2 reads eye 0).
    virtual DeviceRect GetEyeRect(int32_t eye) = 0;
    // Whether the stereo set-up also passes a second 16-byte value to its sink.
    virtual bool WantsSecondStereoValue() = 0;
    // Whether a frame begun now can be rendered.
    virtual bool IsReadyToRender() = 0;

    // --- Frames. EndFrame makes the slots of resources destroyed in the frame
    // reusable.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Returns when all submitted work is done; every fence has passed.
    virtual void WaitIdle() = 0;

    // --- Shader constants and per-draw state.
    // Projection adjustment the device applies to every projection, in place.
    virtual void AdjustProjection(float* matrix16) = 0;
    // Constant block of `size` bytes that shaders read under `id`.
    virtual void RegisterConstantBlock(uint64_t id, uint32_t size) = 0;
    // Small constants of the stereo set-up (slot, bytes).
    virtual void SetStereoConstant(uint32_t slot, const void* data, uint32_t size) = 0;
    virtual void RegisterStereoConstant(uint32_t size) = 0;
    virtual void SetStereoTarget(int32_t target) = 0;
    virtual void SetStateByte(uint8_t value) = 0;
    virtual void SetProjectionMatrix(const float* matrix16) = 0;
    virtual void SetWorldMatrix(const float* matrix16, uint8_t matrixKind) = 0;
    virtual void SetViewMatrix(const float* matrix16) = 0;
    // Three matrices of the per-object constants, marked as custom.
    virtual void SetCustomObjectMatrices(const float* matrices48) = 0;
    // Writes `size` bytes into the constant block registered under `id`.
    virtual void UpdateConstantBlock(uint64_t id, const void* data, uint32_t size) = 0;
    // Gives back a handle the engine's resource objects hold (not a typed one).
    virtual void ReleaseHandle(uint64_t handle) = 0;
    // The device's block of built-in shader values; it lives as long as the
    // device, and the device uploads it when its dirty byte is set.
    virtual GlobalConstantBlock* GetGlobalConstantBlock() = 0;
    // Applies the values recorded in a pass's property sheet before a draw.
    virtual void ApplyPropertySheet(const PropertySheet& sheet) = 0;
    // World transform of the next single draw and the item's transform byte.
    virtual void SetItemTransform(const float* matrix16, uint8_t transformByte) = 0;
    // Texture holding the per-instance data of instanced batches.
    virtual void BindInstancingTexture(int32_t textureId) = 0;

    // --- Dynamic geometry: vertices and 16-bit indices written by the CPU for
    // one draw. The vertex format names a declaration: its layout key, the
    // mesh channels it carries and the channels filled with defaults (kind 2:
    // dynamic); never 0.
    virtual uint32_t GetVertexFormat(uint32_t layoutKey, uint32_t channelMask, uint32_t defaultedMask,
                                     int32_t kind) = 0;
    // Room for the vertices (stride bytes each) and indices; false (nothing
    // may be written, no end follows) when the device cannot take them.
    virtual bool BeginDynamicGeometry(uint32_t format, uint32_t vertexCount, uint32_t vertexStride,
                                      int32_t kind, uint32_t indexCount, void** vertices,
                                      uint16_t** indices) = 0;
    virtual void EndDynamicGeometry(uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void DrawDynamicGeometry(uint32_t format) = 0;
    // Immediate-mode vertices between begin (mode 2: a line strip) and end.
    virtual void ImmediateBegin(int32_t mode) = 0;
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateEnd() = 0;
    // Whether bounds {centre, half extents} of a light can cast shadows into
    // the view being rendered (the back end's visibility answer).
    virtual bool BoundsCanCast(const float bounds[6]) = 0;
    // The colour and depth surfaces now bound (the display's when none is).
    virtual DeviceSurfaceRecord* GetCurrentColorSurface() = 0;
    virtual DeviceSurfaceRecord* GetCurrentDepthSurface() = 0;

    // --- Textures.
    virtual TextureHandle CreateTexture(const DeviceTextureDesc& desc) = 0;
    // Whether CreateTexture would accept the description; when not, a reason
    // is written to `message` (at most `size` bytes, terminated).
    virtual bool ValidateTextureDesc(const DeviceTextureDesc& desc, char* message, uint32_t size) = 0;
    // Writes `size` bytes (rows of the box, slice after slice) into the box,
    // clipped to the texture; false for a stale handle or too few bytes.
    virtual bool UpdateTexture(TextureHandle texture, const DeviceBox& box, const void* data,
                               uint64_t size) = 0;
    virtual bool DestroyTexture(TextureHandle texture) = 0;
    // Fills the texture's mip chain from its first level.
    virtual bool GenerateMips(TextureHandle texture) = 0;
    virtual bool SetTextureSamplerState(TextureHandle texture, const DeviceSamplerDesc& desc) = 0;
    virtual bool BindTexture(uint32_t unit, TextureHandle texture, SamplerHandle sampler) = 0;

    // --- Samplers.
    virtual SamplerHandle CreateSampler(const DeviceSamplerDesc& desc) = 0;
    virtual bool DestroySampler(SamplerHandle sampler) = 0;

    // --- Buffers.
    virtual BufferHandle CreateBuffer(uint64_t size, uint32_t usage) = 0;
    // Writes bytes at `offset`; false (nothing written) when they leave the buffer.
    virtual bool UpdateBuffer(BufferHandle buffer, uint64_t offset, const void* data, uint64_t size) = 0;
    virtual bool DestroyBuffer(BufferHandle buffer) = 0;

    // --- Render surfaces (the colour targets of render textures). The device
    // may grant another colour format than the one asked for.
    virtual RenderSurfaceHandle CreateRenderSurface(const RenderTextureDesc& desc,
                                                    uint32_t* grantedFormat) = 0;
    virtual bool DestroyRenderSurface(RenderSurfaceHandle surface) = 0;
    // Binds the set-up's surfaces (null entries were replaced by the defaults
    // when it was built); false when a surface's handle is stale.
    virtual bool SetRenderTargets(const RenderTargetSetup& setup) = 0;
    // The display's colour and depth surfaces; never null.
    virtual DeviceSurfaceRecord* GetDefaultColorSurface() = 0;
    virtual DeviceSurfaceRecord* GetDefaultDepthSurface() = 0;
    // What the last SetRenderTargets bound (null past the colour count).
    virtual int32_t GetColorTargetCount() = 0;
    virtual const DeviceSurfaceRecord* GetColorTarget(int32_t index) = 0;
    virtual const DeviceSurfaceRecord* GetDepthTarget() = 0;
    virtual void SetViewport(const DeviceViewport& viewport) = 0;
    virtual void SetEyeViewport(int32_t eye, const DeviceViewport& viewport) = 0;
    // Whether the bound target asks for its special orientation.
    virtual void SetStereoAuxValue(bool value) = 0;
    // Reads the rectangle of the surface (clipped to it) back to the CPU;
    // false for a stale handle or nothing inside.
    virtual bool ReadSurfaceRegion(const DeviceSurfaceRecord& color, const DeviceSurfaceRecord* depth,
                                   int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Mask bit 0 colour, bit 1 depth, bit 2 stencil.
    virtual void Clear(uint32_t mask, const float* color4, float depth, uint32_t stencil) = 0;
    // Copies the six faces of the surface's mip into the engine's cube texture.
    virtual bool CopyCubeFaces(RenderSurfaceHandle source, int32_t mip, int32_t size, uint32_t flags) = 0;
    // Draws the scene into the bound target for one capture pass code.
    virtual void RenderCapturePass(int32_t passCode) = 0;

    // --- Draws.
    virtual bool Draw(const DeviceDrawDesc& draw) = 0;

    // --- Copies, clipped to both resources' extents; false when nothing of
    // the region lies inside or a handle is stale.
    virtual bool CopyTexture(TextureHandle source, const DeviceBox& box, TextureHandle destination, int32_t x,
                             int32_t y, int32_t z) = 0;
    virtual bool CopyBuffer(BufferHandle source, uint64_t sourceOffset, BufferHandle destination,
                            uint64_t destinationOffset, uint64_t size) = 0;
    // Rows of the box, tightly packed, written at `offset` of the buffer.
    virtual bool CopyTextureToBuffer(TextureHandle source, const DeviceBox& box, BufferHandle destination,
                                     uint64_t offset) = 0;

    // --- Readbacks: copies back to CPU memory of at most `size` bytes.
    // Only bytes the resource holds are delivered; a region outside it
    // delivers nothing of the outside.
    virtual ReadbackDeviceHandle CreateReadback(uint64_t size) = 0;
    virtual bool ReadbackBuffer(ReadbackDeviceHandle request, BufferHandle buffer, uint64_t offset,
                                uint64_t count, void* destination) = 0;
    virtual bool ReadbackTexture(ReadbackDeviceHandle request, TextureHandle texture,
                                 const ReadbackRegion& region, void* destination) = 0;
    // Delivers the copy when it is done (wait: finish it now).
    virtual void PollReadback(ReadbackDeviceHandle request, bool wait) = 0;
    virtual int32_t GetReadbackStatus(ReadbackDeviceHandle request) = 0;
    virtual bool ReleaseReadback(ReadbackDeviceHandle request) = 0;

    // --- Fences: a fence passes when the work submitted before it is done,
    // and never before a fence inserted earlier.
    virtual FenceHandle InsertFence() = 0;
    virtual bool IsFencePassed(FenceHandle fence) = 0;
    virtual bool WaitForFence(FenceHandle fence) = 0;
    virtual bool DestroyFence(FenceHandle fence) = 0;
};

GraphicsDevice* GetGraphicsDevice();
// The global device's capabilities; the defaults without a device.
DeviceCapabilities GetGraphicsDeviceCapabilities();
void GraphicsDevice_PollReadback(GraphicsDevice* device, ReadbackDeviceHandle request, bool wait);
// Installs the global device (null clears it); returns the previous one.
GraphicsDevice* SetGraphicsDevice(GraphicsDevice* device);
// The calling thread's own device (a render thread's), null when it has none;
// Set returns the previous one.
GraphicsDevice* SetThreadGraphicsDevice(GraphicsDevice* device);
// The calling thread's device when it has one, else the global device.
GraphicsDevice* GetCurrentGraphicsDevice();

}  // namespace orrery
