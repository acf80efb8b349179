// The graphics device the render code drives: a flat interface of create /
// update / destroy / bind / draw / copy / read-back calls on typed handles
// (device_handles.h), and the global accessor through which it is reached.
// The interface holds no state: what the engine keeps about its own use of
// the device (current matrices, eye state, bound targets, script settings)
// lives engine-side (render/device/render_device_state.h). Every call with a stale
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

#include "core/numeric/numeric_conversions.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/device_surface_record.h"
#include "gfx/device/global_constant_block.h"
#include "gfx/device/instanced_submission.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class PropertySheet;
struct SharedVertexData;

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
inline constexpr uint32_t kFormatCapFilterable = 1u << 1;  // sampled with filtering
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
    int32_t warmUpSlotCount = 0;    // pipeline-state warm-up requests in flight at once; 0: immediate
    uint8_t reversedDepth = 0;      // projections map near to 1
    uint8_t flipsProjection = 0;    // projections are flipped vertically on this device
    uint8_t topOriginTextures = 1;  // texture rows run from the top; 0: copies count y from the bottom
    uint8_t clipDepthZeroToW = 0;   // clip depth runs from 0 to w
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
    // Surface creation.
    uint8_t depthResolve = 1;              // multi-sampled depth can be resolved
    uint8_t depthSampling = 1;             // depth surfaces can be sampled
    uint8_t directMultisample = 0;         // multi-sampled 2D textures are sampled directly
    uint8_t directMultisampleArray = 0;    // ... 2D array textures
    uint8_t sampledMultisampleColor = 0;   // a multi-sampled colour surface can carry its own id
    uint8_t multisampleColorKindOnly = 0;  // ... only on device kind 18
    uint8_t noColorTarget = 1;             // targets without a colour surface
    uint8_t memorylessMultisample = 0;     // hinted multi-sampled surfaces take no memory
    uint8_t memorylessSingleSample = 0;    // ... single-sample ones
    uint32_t flagBit14Format = 8;          // the one colour format descriptor flag bit 14 allows
    int32_t flagBit14Level = 2;            // support level of descriptor flag bit 14
    // Render targets.
    int32_t eyeViewportMode = 0;        // 1: binding sets both eyes' viewports
    uint8_t transientResolve = 0;       // multi-sampled transient surfaces can resolve
    uint8_t transientColorResolve = 0;  // ... their colour
    uint8_t transientDepthResolve = 0;  // ... their depth
    // Clears.
    uint8_t nativeClearsAlways = 0;        // the device clears natively even inside a viewport
    uint8_t drawnClearsPreferred = 0;      // with an explicit binding, clears are drawn
    uint8_t drawnClearsForbidden = 0;      // ... unless this forbids it
    uint8_t forceDrawnClears = 0;          // every clear is drawn
    uint8_t explicitTargetBinding = 0xFF;  // 0xFF: the device keeps no explicit binding
    // Texture kinds and formats of the built-in textures.
    uint8_t volumeTextures = 1;
    uint8_t textureArrays = 1;
    uint8_t cubeArrays = 1;
    uint8_t sixteenBitFormats = 1;            // 16-bit-per-channel formats can be sampled
    uint32_t preferredAttenuationFormat = 0;  // 0: chosen from sixteenBitFormats
    // Render passes.
    uint8_t memorylessAttachments = 0;       // attachments without a target may live only on the chip
    uint32_t specialAttachmentFormat = 0;    // format the special attachment of a pass must have
    uint8_t separateMultisampleResolve = 0;  // multi-sampled surfaces resolve into a surface of their own
    uint8_t subpassResolve = 0;              // ... but a subpass can resolve them itself
    // Batch data kept in windows of one shared constant buffer (back-end
    // kinds 11 and 17): the largest window and the offset alignment (0: only
    // offset 0).
    uint32_t maxBatchWindowSize = 65536;
    uint32_t batchOffsetAlignment = 256;
    // Buffers and draws.
    uint32_t capabilityBits = 0;    // bit n: the device has capability n (4, 5: native quad topologies)
    uint32_t featureBits = 1;       // bit 0: buffers with usage modes of 2 and above
    uint8_t conversionBits = 0x10;  // bit 4: a texture can be drawn into another format and copied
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

// A render pass as the device begins it: attachments (surface, load and
// store action, flag word) and subpasses (flag byte, colour and input
// attachment indices).
struct DeviceAttachmentRecord {
    DeviceSurfaceRecord* surface = nullptr;
    int32_t loadAction = 0;
    int32_t storeAction = 0;
    uint32_t flags = 0;
    uint8_t reserved[20] = {};
};
static_assert(sizeof(DeviceAttachmentRecord) == 40);
struct DeviceSubpassRecord {
    uint8_t flags = 0;
    uint8_t colorCount = 0;
    uint8_t inputCount = 0;
    uint8_t spare = 0;
    int32_t colors[8] = {};
    int32_t inputs[8] = {};
};
static_assert(sizeof(DeviceSubpassRecord) == 68);
struct DeviceRenderPassDesc {
    int32_t width = 0;
    int32_t height = 0;
    const DeviceAttachmentRecord* attachments = nullptr;
    int32_t attachmentCount = 0;
    const DeviceSubpassRecord* subpasses = nullptr;
    int32_t subpassCount = 0;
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

// A buffer and the byte offset a draw reads it from.
struct DeviceBufferBinding {
    BufferHandle buffer{};
    uint64_t offset = 0;
};
static_assert(sizeof(DeviceBufferBinding) == 16);

// One indexed range of a buffer draw: indexCount indices from firstIndex,
// over vertexCount vertices (vertexCountFromSize: what the vertex data's byte
// size holds at the stride).
struct DrawRange {
    uint32_t reserved0 = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCountFromSize = 0;
    uint32_t reserved1 = 0;
    uint32_t vertexCount = 0;
    uint64_t reserved2 = 0;
};
static_assert(sizeof(DrawRange) == 32);

// The vertex streams of one draw as the device takes them: a header word,
// the stream count and up to eight stream words.
inline constexpr uint32_t kDeviceStreamSetCapacity = 8;

// How one of the 14 vertex channels of a vertex stream buffer is laid out:
// the stream it is read from, its format, its component count (0: absent)
// and its packed byte size.
struct VertexStreamChannelDesc {
    uint8_t stream = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
    uint8_t packedSize = 0;
};
struct VertexStreamDesc {
    VertexStreamChannelDesc channels[14];
};
static_assert(sizeof(VertexStreamDesc) == 56);
struct DeviceStreamSet {
    uint64_t header = 0;
    uint32_t count = 0;
    uint32_t padding = 0;
    uint64_t streams[kDeviceStreamSetCapacity] = {};
};
static_assert(sizeof(DeviceStreamSet) == 80);
// A vertex buffer as a stream word of a set (never 0 for a buffer issued by
// the device: generations start at 1).
inline uint64_t DeviceStream_FromBuffer(BufferHandle buffer) {
    return (uint64_t{buffer.generation} << 32) | buffer.index;
}

class GraphicsDevice;

// The start of every record a parallel render job runs with: the device
// fills deviceContext with the device the job draws through before the job's
// callback runs.
struct RenderJobRecord {
    GraphicsDevice* deviceContext = nullptr;
};
using RenderJobCallback = void (*)(RenderJobRecord* job, void* userData);

// Work the device runs on its own thread, in the order it was enqueued; it
// receives the device and its own copy of the payload.
using DeviceDeferredCallback = void (*)(GraphicsDevice* device, const void* payload, uint32_t size);
inline constexpr uint32_t kDeviceCallbackPayloadMax = 64;
// Work run on the device's frame path at each frame phase (0 as a frame
// ends), with the context it was added with.
using DeviceFrameCallback = void (*)(void* context, int32_t phase);
// Pipeline-state warm-up. Channel words as vertex layouts keep them
// ({stream, offset, format, component count}), 14 of them.
inline constexpr uint32_t kPipelineChannelCount = 14;
inline constexpr uint32_t kPipelineAttachmentCount = 8;
inline constexpr uint32_t kPipelineSubpassMax = 16;
// The state object kinds made from the parts of a render-state block.
enum class DeviceStateKind : uint8_t { kBlend = 0, kDepth = 1, kStencil = 2, kRaster = 3 };

// One sub-pass as the device takes it: flag bits 0, 1, 2 and 4, the two
// index lists' counts (at most 8 each) and values.
struct DeviceSubpassDesc {
    uint8_t flags;
    uint8_t firstCount;
    uint8_t secondCount;
    uint8_t padding;
    int32_t first[8];
    int32_t second[8];
};
static_assert(sizeof(DeviceSubpassDesc) == 68);

// Everything a pipeline state is created from; the device copies what it keeps.
struct DevicePipelineRequest {
    uint8_t programInfo[56];
    uint64_t vertexInput;
    uint8_t attachments[kPipelineAttachmentCount][12];
    DeviceSubpassDesc subpasses[kPipelineSubpassMax];
    uint32_t subpassCount;
    uint64_t blend, depth, stencil, raster;
    int32_t drawValues[5];
    float drawFloats[2];
    uint32_t passWord;
    uint8_t lowBits;  // the low 4 bits of the eighth draw parameter
    uint8_t flags;    // bit 4 always set
};

inline constexpr uint32_t kDeviceFrameCallbackMax = 16;
inline constexpr int32_t kDeviceFramePhaseEnd = 0;

// Readback status: in flight, done (the destination holds the data), or the
// answer for a stale handle.
inline constexpr int32_t kReadbackDone = 0;
inline constexpr int32_t kReadbackInFlight = 1;
inline constexpr int32_t kReadbackInvalid = -1;

// The built-in camera values every shader can read, as the camera fills
// them before it draws (vectors of four floats, matrices by columns).
struct BuiltinCameraConstants {
    float cameraWorldPosition[4];
    float flippedWorldToCamera[16];
    float flippedCameraToWorld[16];
    float projectionParams[4];
    float screenParams[4];
    float depthBufferParams[4];
    float orthographicParams[4];
    float projectionMatrix[16];
    float inverseProjectionMatrix[16];
    float stereoScalarParams[4];
};

class GraphicsDevice {
public:
    virtual ~GraphicsDevice();

    // --- What the device is.
    virtual DeviceCapabilities GetCapabilities() = 0;
    // GetCapabilities().capabilityBits without copying the whole record, for
    // per-draw questions.
    virtual uint32_t CapabilityBits() = 0;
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
    // Submits the work recorded so far without waiting for it, so that a
    // long sequence (a probe capture) does not pile up in one submission.
    virtual void FlushCommands() = 0;
    // Told when a frame was not drawn because the device was not ready.
    virtual void HandleNotReady() = 0;
    // Ends the drawing of a frame outside the normal render loop (mode 0:
    // plain); the frame is shown by PresentFrame.
    virtual void CompleteDraw(int32_t mode) = 0;
    virtual void PresentFrame() = 0;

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
    // The camera block of the built-in constants.
    virtual void SetBuiltinCameraConstants(const BuiltinCameraConstants& constants) = 0;
    // One matrix of an eye's stereo set (eye 0, 1, or 2 for both/mono; kind
    // names the matrix: projection, view, inverses ...).
    virtual void SetStereoMatrix(int32_t eye, int32_t kind, const float* matrix16) = 0;
    // Single-pass stereo method (0 off).
    virtual void SetSinglePassStereo(int32_t mode, uint32_t flags) = 0;
    // Whether shaders write linear colour (the project works in linear space).
    virtual void SetLinearOutput(bool linear) = 0;
    // The device's block of built-in shader values; it lives as long as the
    // device, and the device uploads it when its dirty byte is set.
    virtual GlobalConstantBlock* GetGlobalConstantBlock() = 0;
    // Applies the values recorded in a pass's property sheet before a draw.
    virtual void ApplyPropertySheet(const PropertySheet& sheet) = 0;
    // World transform of the next single draw and the item's transform byte.
    virtual void SetItemTransform(const float* matrix16, uint8_t transformByte) = 0;
    // Texture holding the per-instance data of instanced batches.
    virtual void BindInstancingTexture(int32_t textureId) = 0;
    // The material's own values for the next draw (before the pass's sheet).
    virtual void SetMaterialPropertySheet(const PropertySheet& sheet) = 0;
    // Switches on keyword `slot` (0..63) of the global keyword word for the
    // next draw; false for a slot outside it.
    virtual bool EnableGlobalKeyword(int32_t slot) = 0;
    // Draws each item's mesh once per row; meshes[i] belongs to items[i].
    // False, nothing drawn, for no items or more than 88, a row count of an
    // item outside 1..93, rows that do not add up to the record's count, or a
    // missing mesh.
    virtual bool SubmitInstanced(const InstancedSubmissionRecord& record, const InstancedItemRows* items,
                                 const SharedVertexData* const* meshes) = 0;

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
    // Draws ranges of the last ended dynamic geometry (first index as a byte
    // offset into its indices, first vertex as a byte offset into its
    // vertices); false, nothing drawn, without ranges or with a range past
    // what the geometry holds.
    virtual bool DrawDynamicRanges(uint32_t format, const DrawRange* ranges, uint32_t rangeCount) = 0;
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
    // A view of the depth surface's stencil under the texture id; false when
    // the format has no stencil view or the surface is stale.
    virtual bool CreateStencilView(uint32_t textureId, const DeviceSurfaceRecord& depth,
                                   int32_t stencilFormat) = 0;
    virtual void ReleaseStencilView(uint32_t textureId, const DeviceSurfaceRecord& depth) = 0;
    // Resolves a multi-sampled colour surface into its single-sample one.
    virtual bool ResolveColor(const DeviceSurfaceRecord& source, const DeviceSurfaceRecord& destination) = 0;
    // Resolves depth into the destination; a null source: the multi-sampled
    // surface the destination was made for.
    virtual bool ResolveDepth(const DeviceSurfaceRecord* source, const DeviceSurfaceRecord& destination) = 0;
    // Per-surface options and operations render textures pass on for their
    // surfaces; false for a stale handle. The rectangle operations take four
    // values, the depth one a part (0 or 1) too.
    virtual bool SetColorSurfaceOption(const DeviceSurfaceRecord& color, bool value) = 0;
    virtual bool SetDepthSurfaceOption(const DeviceSurfaceRecord& depth, bool value) = 0;
    virtual bool ColorSurfaceRectOp(const DeviceSurfaceRecord& color, const int32_t* values4) = 0;
    virtual bool DepthSurfaceRectOp(const DeviceSurfaceRecord& depth, int32_t part,
                                    const int32_t* values4) = 0;
    // 0 for a stale handle.
    virtual uint64_t SurfaceRequest(const DeviceSurfaceRecord& surface) = 0;
    // Labels the texture for debugging tools; false for a stale handle.
    virtual bool SetTextureName(TextureHandle texture, const char* name) = 0;
    // A non-zero value naming the surface's device resource; 0 for the
    // display's surfaces and stale ones.
    virtual uint64_t QuerySurface(const DeviceSurfaceRecord& surface) = 0;
    // Copies the six faces of the surface's mip into the engine's cube texture.
    virtual bool CopyCubeFaces(RenderSurfaceHandle source, int32_t mip, int32_t size, uint32_t flags) = 0;
    // Draws the scene into the bound target for one capture pass code.
    virtual void RenderCapturePass(int32_t passCode) = 0;

    // --- Draws.
    virtual bool Draw(const DeviceDrawDesc& draw) = 0;
    // Draws each range from the vertex buffer (stride bytes a vertex) and the
    // index buffer (indexSize 2 or 4) in the vertex layout; `extra` is the
    // caller's further block, passed on. False, nothing drawn, for a stale
    // buffer, no ranges or another index size.
    virtual bool DrawBuffers(const DeviceBufferBinding& vertices, uint32_t stride,
                             const DeviceBufferBinding& indices, const void* extra, uint32_t indexSize,
                             const DrawRange* ranges, uint32_t rangeCount, uint32_t layout) = 0;
    // The stream that supplies default values for vertex channels a mesh
    // lacks (never 0).
    virtual uint64_t GetDefaultStream() = 0;
    // A buffer of `bytes` vertex bytes laid out as the description says (its
    // first `bytes` of `data`, zeros without data), drawn together with the
    // set's streams; null for a size of 0 or past the buffer limit.
    virtual BufferHandle CreateVertexStreams(const DeviceStreamSet& streams, const VertexStreamDesc& desc,
                                             const void* data, uint64_t bytes, uint32_t usage,
                                             uint32_t flags) = 0;
    // Draws each range from the streams in the vertex layout. False, nothing
    // drawn, without ranges, with no stream or more streams than the set holds.
    virtual bool DrawStreams(const DeviceStreamSet& streams, const DrawRange* ranges, uint32_t rangeCount,
                             uint32_t layout) = 0;
    // One draw from the streams whose counts the device reads from the
    // argument buffer at `offset`: 20 bytes for an indexed draw (the set's
    // header names the index buffer), 16 otherwise. False, nothing drawn,
    // for a stale buffer, a block past its end or a set without streams.
    virtual bool DrawStreamsIndirect(const DeviceStreamSet& streams, BufferHandle arguments, uint64_t offset,
                                     bool indexed, uint32_t layout) = 0;
    // Marks the point in the command stream for debugging tools.
    virtual void AnnotateEvent(uint32_t eventId) = 0;
    // Applies a fixed state object (blend, depth, raster) by id.
    virtual void ApplyStateObject(uint64_t stateId, int32_t mode) = 0;
    // A stencil state object from the 12 stencil bytes of a render state
    // (enable, read mask, write mask, reference, then front and back
    // {function, pass, fail, depth-fail}); the same bytes give the same id,
    // never 0.
    virtual uint64_t CreateStencilState(const uint8_t bytes[12]) = 0;
    // The per-draw data the next draws read.
    virtual void SetDrawRecordData(const void* data) = 0;

    // --- Copies, clipped to both resources' extents; false when nothing of
    // the region lies inside or a handle is stale.
    virtual bool CopyTexture(TextureHandle source, const DeviceBox& box, TextureHandle destination, int32_t x,
                             int32_t y, int32_t z) = 0;
    // The box of mip `sourceMip` of element (slice, face) `sourceElement`
    // into mip `destinationMip` of element `destinationElement` at (x, y, z);
    // box z and z address the depth of volume textures. Clipped as above.
    virtual bool CopyTextureLevel(TextureHandle source, int32_t sourceElement, int32_t sourceMip,
                                  const DeviceBox& box, TextureHandle destination, int32_t destinationElement,
                                  int32_t destinationMip, int32_t x, int32_t y, int32_t z) = 0;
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

    // --- State that full-screen passes and clears change and restore. The
    // getters answer what the device holds now.
    virtual bool GetStateToggle() = 0;
    virtual void SetStateToggle(bool value) = 0;
    // Stereo mode: 0 none, 1 one eye after the other, 2 and 3 both eyes in
    // one pass; the stereo kind is the device's kind of stereo output.
    virtual int32_t GetStereoMode() = 0;
    virtual int32_t GetStereoKind() = 0;
    virtual int32_t GetStereoTargetMode() = 0;
    virtual void SetStereoTargetMode(int32_t mode) = 0;
    virtual void BeginStereoPass() = 0;
    virtual void EndStereoPass() = 0;
    // Eye code 1 (left) or 2 (right); 0 before any.
    virtual int32_t GetStereoEye() = 0;
    virtual void SetStereoEye(int32_t eye) = 0;
    virtual bool GetStereoAuxValue() = 0;
    // Eye 0 or 1; kind 0 projection, 1 view, 4 other; reading kind 3 gives
    // the eye's combined matrix, projection x view.
    virtual void SetEyeMatrix(int32_t eye, int32_t kind, const float* matrix16) = 0;
    virtual void GetEyeMatrix(int32_t eye, int32_t kind, float* out16) = 0;
    virtual void GetWorldMatrix(float* out16) = 0;
    virtual void GetViewMatrix(float* out16) = 0;
    virtual void GetProjectionMatrix(float* out16) = 0;
    virtual DeviceViewport GetViewport() = 0;
    // Enables scissoring to the rectangle.
    virtual void SetScissorRect(const DeviceViewport& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() = 0;
    virtual DeviceViewport GetScissorRect() = 0;
    // Mip level and slice of the bound target (-1: every slice).
    virtual int32_t GetCurrentMip() = 0;
    virtual int32_t GetCurrentSlice() = 0;
    virtual bool NeedsTargetRebind() = 0;
    // Clears the whole bound target (slice -1: every slice) / a count of
    // surfaces or one face at a slice. Flags bit 0 colour, 1 depth, 2 stencil.
    virtual void ClearAll(uint32_t flags, const float* color4, float depth, uint32_t stencil,
                          int32_t slice) = 0;
    virtual void ClearSlice(uint32_t flags, const float* color4, int32_t count, int32_t slice, float depth,
                            uint32_t stencil) = 0;
    // Called once before each shader pass is applied.
    virtual void BeforePassSetup() = 0;
    // Uploads a property sheet of `count` properties before a draw.
    virtual void SetShaderProperties(const void* sheet, uint32_t count) = 0;
    // Immediate mode: a primitive (2: quads) drawn with a program; texture
    // coordinates and colour apply to the vertices that follow.
    virtual void ImmBegin(int32_t primitive, uint32_t programKey) = 0;
    virtual void ImmColor4(float r, float g, float b, float a) = 0;
    virtual void ImmTexCoord3(int32_t unit, float u, float v, float w) = 0;
    virtual void ImmVertex3(float x, float y, float z) = 0;
    virtual bool ImmEnd() = 0;
    // The dynamic vertex buffer: space for `count` vertices of `stride`
    // bytes (null when refused), given back with the count written, drawn
    // as one quad with a program.
    virtual void* LockDynamicVertices(uint32_t stride, uint32_t count) = 0;
    virtual void UnlockDynamicVertices(uint32_t written) = 0;
    virtual void DrawDynamicQuad(uint32_t programKey) = 0;
    // The device's record of built-in texture `index` (0..23): texture id and
    // dimension (0, 0: none).
    virtual void SetBuiltinTexture(int32_t index, uint32_t textureId, int32_t dimension) = 0;

    // --- Render passes: true when the pass began; one pass at a time.
    virtual bool BeginRenderPass(const DeviceRenderPassDesc& pass) = 0;
    virtual void EndRenderPass() = 0;
    virtual bool IsRenderPassActive() = 0;
    // --- Deferred work: the payload (at most kDeviceCallbackPayloadMax
    // bytes) is copied at once; the callback runs after everything enqueued
    // before it and before WaitIdle returns. False (nothing runs) for a null
    // callback or a payload too large.
    virtual bool EnqueueCallback(DeviceDeferredCallback callback, const void* payload, uint32_t size) = 0;
    // --- Frame callbacks: each runs at every frame phase, in the order added.
    // False for a null callback, a (callback, context) pair already added, or
    // kDeviceFrameCallbackMax callbacks already there; removal answers whether
    // the pair was there.
    virtual bool AddFrameCallback(DeviceFrameCallback callback, void* context) = 0;
    virtual bool RemoveFrameCallback(DeviceFrameCallback callback, void* context) = 0;
    // --- Pipeline warm-up. A vertex input object for the channel words
    // that the mask keeps, and a state object from the bytes of one part of a
    // render-state block (0: none, for a null part). Pipeline creation runs
    // as a device job after the dependency; the answer is the job's fence.
    virtual uint64_t CreateVertexInput(const uint32_t (&channels)[kPipelineChannelCount], uint32_t mask) = 0;
    virtual uint64_t CreateStateObject(DeviceStateKind kind, const void* bytes, uint32_t size) = 0;
    virtual JobFence CreatePipelineState(const DevicePipelineRequest& request, JobFence dependency) = 0;
    // A transient vertex buffer of count × stride bytes valid until the next
    // commit; null when it cannot be had.
    virtual void* BeginTransientVertices(uint32_t stride, uint32_t count) = 0;
    virtual void CommitTransientVertices() = 0;
    // Resolves a multi-sampled surface into its single-sample form (flags 0
    // or 4).
    virtual void ResolveSurface(const DeviceSurfaceRecord& surface, uint32_t flags) = 0;

    // --- Draw state that shadow maps and parallel passes set and restore.
    // Constant and slope-scaled depth bias of the draws that follow.
    virtual void SetDepthBias(float constant, float slopeScaled) = 0;
    // -1: each draw's own culling; 0: culling off.
    virtual void SetCullOverride(int32_t mode) = 0;
    // Stereo view mode 0..3 the draws are made in (0: one view).
    virtual int32_t GetViewMode() = 0;
    virtual void SetViewMode(int32_t mode) = 0;
    // Draws go into the faces of a cube.
    virtual uint8_t GetCubeFlag() = 0;
    virtual void SetCubeFlag(uint8_t value) = 0;
    virtual uint8_t GetDrawFlag() = 0;
    virtual void SetDrawFlag(uint8_t value) = 0;
    // How many draws the caller is about to issue.
    virtual void AnnounceDraws(uint32_t count) = 0;
    // Whether batches hand the device per-draw data.
    virtual bool UsesPerDrawData() = 0;
    // --- Parallel render jobs. The number of jobs `itemCount` pieces of
    // work (draws, records, nodes) are best split into, at least 1; sizing
    // is the caller's hint passed on (0: none).
    virtual int32_t GetJobCount(uint32_t itemCount, uint32_t sizing) = 0;
    // The fewest items a job is given.
    virtual uint32_t GetJobMinimumItems() = 0;
    // Runs callback(job, userData) once per job record after the dependency
    // (null or empty: none) has completed, each record's deviceContext
    // filled first; returns when every job has run. The records stay the
    // caller's.
    virtual void RunRenderJobs(int32_t jobCount, RenderJobCallback callback, RenderJobRecord* const* jobs,
                               void* userData, const JobFence* dependency) = 0;
};

// The device operations render textures and target binding use, under the
// names the rest of the engine calls them by; each forwards to the member.
inline bool GfxDevice_ValidateTextureDesc(GraphicsDevice* d, const DeviceTextureDesc& desc, char* message,
                                          uint32_t size) {
    return d->ValidateTextureDesc(desc, message, size);
}
inline bool GfxDevice_SetTextureSamplerState(GraphicsDevice* d, TextureHandle texture,
                                             const DeviceSamplerDesc& desc) {
    return d->SetTextureSamplerState(texture, desc);
}
inline bool GfxDevice_GenerateMips(GraphicsDevice* d, TextureHandle texture) {
    return d->GenerateMips(texture);
}
inline bool GraphicsDevice_SetRenderTargets(GraphicsDevice* d, const RenderTargetSetup& setup) {
    return d->SetRenderTargets(setup);
}
inline DeviceSurfaceRecord* GfxDevice_GetDefaultColorSurface(GraphicsDevice* d) {
    return d->GetDefaultColorSurface();
}
inline DeviceSurfaceRecord* GfxDevice_GetDefaultDepthSurface(GraphicsDevice* d) {
    return d->GetDefaultDepthSurface();
}
inline int32_t GfxDevice_GetColorTargetCount(GraphicsDevice* d) { return d->GetColorTargetCount(); }
inline const DeviceSurfaceRecord* GfxDevice_GetColorTarget(GraphicsDevice* d, int32_t index) {
    return d->GetColorTarget(index);
}
inline const DeviceSurfaceRecord* GfxDevice_GetDepthTarget(GraphicsDevice* d) { return d->GetDepthTarget(); }
inline void GfxDevice_SetViewport(GraphicsDevice* d, const DeviceViewport& viewport) {
    d->SetViewport(viewport);
}
inline void GfxDevice_SetEyeViewport(GraphicsDevice* d, int32_t eye, const DeviceViewport& viewport) {
    d->SetEyeViewport(eye, viewport);
}
inline void GfxDevice_SetStereoAuxValue(GraphicsDevice* d, bool value) { d->SetStereoAuxValue(value); }
inline bool GfxDevice_ReadSurfaceRegion(GraphicsDevice* d, const DeviceSurfaceRecord& color,
                                        const DeviceSurfaceRecord* depth, int32_t x, int32_t y, int32_t width,
                                        int32_t height) {
    return d->ReadSurfaceRegion(color, depth, x, y, width, height);
}
inline bool GfxDevice_CreateStencilView(GraphicsDevice* d, uint32_t textureId,
                                        const DeviceSurfaceRecord& depth, int32_t stencilFormat) {
    return d->CreateStencilView(textureId, depth, stencilFormat);
}
inline void GfxDevice_ReleaseStencilView(GraphicsDevice* d, uint32_t textureId,
                                         const DeviceSurfaceRecord& depth) {
    d->ReleaseStencilView(textureId, depth);
}
inline bool GfxDevice_ResolveColor(GraphicsDevice* d, const DeviceSurfaceRecord& source,
                                   const DeviceSurfaceRecord& destination) {
    return d->ResolveColor(source, destination);
}
inline bool GfxDevice_ResolveDepth(GraphicsDevice* d, const DeviceSurfaceRecord* source,
                                   const DeviceSurfaceRecord& destination) {
    return d->ResolveDepth(source, destination);
}
inline uint64_t GfxDevice_QuerySurface(GraphicsDevice* d, const DeviceSurfaceRecord& surface) {
    return d->QuerySurface(surface);
}
inline bool GfxDevice_SetColorSurfaceOption(GraphicsDevice* d, const DeviceSurfaceRecord& color, bool value) {
    return d->SetColorSurfaceOption(color, value);
}
inline bool GfxDevice_SetDepthSurfaceOption(GraphicsDevice* d, const DeviceSurfaceRecord& depth, bool value) {
    return d->SetDepthSurfaceOption(depth, value);
}
inline bool GfxDevice_ColorSurfaceRectOp(GraphicsDevice* d, const DeviceSurfaceRecord& color,
                                         const int32_t* values4) {
    return d->ColorSurfaceRectOp(color, values4);
}
inline bool GfxDevice_DepthSurfaceRectOp(GraphicsDevice* d, const DeviceSurfaceRecord& depth, int32_t part,
                                         const int32_t* values4) {
    return d->DepthSurfaceRectOp(depth, part, values4);
}
inline uint64_t GfxDevice_SurfaceOpA(GraphicsDevice* d, const DeviceSurfaceRecord& surface) {
    return d->SurfaceRequest(surface);
}

inline void Device_SetDepthBias(GraphicsDevice* d, float constant, float slopeScaled) {
    d->SetDepthBias(constant, slopeScaled);
}
inline void Device_SetCullOverride(GraphicsDevice* d, int32_t mode) { d->SetCullOverride(mode); }
inline void Device_SetCubeFlag(GraphicsDevice* d, uint8_t value) { d->SetCubeFlag(value); }
inline void Device_SetViewMode(GraphicsDevice* d, int32_t mode) { d->SetViewMode(mode); }
inline void Device_SetDrawFlag(GraphicsDevice* d, uint8_t value) { d->SetDrawFlag(value); }
inline uint8_t Device_GetDrawFlag(GraphicsDevice* d) { return d->GetDrawFlag(); }
inline void Device_AnnounceDraws(GraphicsDevice* d, uint32_t count) { d->AnnounceDraws(count); }
inline int32_t Device_GetJobCount(GraphicsDevice* d, uint32_t itemCount, uint32_t sizing = 0) {
    return d->GetJobCount(itemCount, sizing);
}
inline void Device_RunRenderJobs(GraphicsDevice* d, int32_t jobCount, RenderJobCallback callback,
                                 RenderJobRecord* const* jobs, void* userData, const JobFence* dependency) {
    d->RunRenderJobs(jobCount, callback, jobs, userData, dependency);
}

GraphicsDevice* GetGraphicsDevice();
// The global device's capabilities; the defaults without a device.
DeviceCapabilities GetGraphicsDeviceCapabilities();
void GraphicsDevice_PollReadback(GraphicsDevice* device, ReadbackDeviceHandle request, bool wait);
// Whether bit `capability` (0..31) of the device's capability bits is set;
// other values answer false.
inline bool GfxDevice_HasCapability(GraphicsDevice* device, int32_t capability) {
    return capability >= 0 && capability < 32 && ((device->CapabilityBits() >> capability) & 1u) != 0;
}
// Installs the global device (null clears it); returns the previous one.
GraphicsDevice* SetGraphicsDevice(GraphicsDevice* device);
// The calling thread's own device (a render thread's), null when it has none;
// Set returns the previous one.
GraphicsDevice* SetThreadGraphicsDevice(GraphicsDevice* device);
// The calling thread's device when it has one, else the global device.
GraphicsDevice* GetCurrentGraphicsDevice();

// What runs once a device is set up (the graphics module creates its
// built-in textures on it); installed by Gfx_Install, null before.
using GraphicsDeviceSetupHook = void (*)(GraphicsDevice* device);
void GraphicsDevice_SetSetupHook(GraphicsDeviceSetupHook hook);
// Installs the device as the global one and runs the set-up hook on it;
// returns the previous device. A null device only clears the global one.
GraphicsDevice* GraphicsDevice_Setup(GraphicsDevice* device);

}  // namespace orrery
