// The graphics device the render code drives: a flat interface of create /
// update / destroy / bind / draw / copy / read-back calls on typed handles
// (device_handles.h), and the global accessor through which it is reached.
// The calls themselves, with what each does, are listed once in
// device_calls.inl.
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
#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "gfx/device/device_call_list.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/device_surface_record.h"
#include "gfx/device/device_use_state.h"
#include "gfx/device/global_constant_block.h"
#include "gfx/device/instanced_submission.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class PropertySheet;
struct SharedVertexData;
struct VertexChannelTable;

// One piece of an update of a buffer's bytes: size bytes from data, at an
// offset from the update's base.
struct DeviceBufferRegion {
    const void* data;
    uint64_t offset;
    uint64_t size;
};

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
    // Array slices; for a cube (dimension 4) or cube array (6) the cubes,
    // six faces each, which boxes address face by face along z.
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

// What ReadTargetBytes answers about a bound colour target: its size in
// pixels, its texture format code and the bytes from one row to the next;
// the caller's storage for the rows (capacity bytes, may be null).
struct DeviceTargetBytes {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    int32_t rowPitch = 0;
    uint8_t* bytes = nullptr;
    uint64_t capacity = 0;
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
// Bytes written into a buffer at a byte offset.
struct DeviceBufferUpload {
    uint64_t offset = 0;
    uint64_t size = 0;
    const void* data = nullptr;
};

// One indexed range of a buffer draw: indexCount indices from firstIndex in
// the topology, each index plus baseVertex naming a vertex, over vertexCount
// vertices from firstVertex. A draw of plain mesh records has no base vertex
// and gives the fourth word as the vertex count its data's byte size holds
// at the stride (vertexCountFromSize).
struct DrawRange {
    uint32_t topology = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    union {
        uint32_t baseVertex = 0;
        uint32_t vertexCountFromSize;
    };
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint64_t reserved2 = 0;
};
static_assert(sizeof(DrawRange) == 32);
static_assert(offsetof(DrawRange, baseVertex) == 12 && offsetof(DrawRange, firstVertex) == 16);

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
// A render event the device runs on its render path with the event id and
// the data it was queued with.
using RenderEventCallback = void (*)(int32_t eventId, void* data);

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
using PipelineChannelWords = uint32_t[kPipelineChannelCount];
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
    VertexInputHandle vertexInput;
    uint8_t attachments[kPipelineAttachmentCount][12];
    DeviceSubpassDesc subpasses[kPipelineSubpassMax];
    uint32_t subpassCount;
    StateObjectHandle blend, depth, stencil, raster;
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

    // One pure virtual per call of the list.
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) virtual result name(ORRERY_DC_PARAMS(__VA_ARGS__)) = 0;
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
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
inline bool GfxDevice_ReadSurfaceRegion(GraphicsDevice* d, const DeviceSurfaceRecord& color,
                                        const DeviceSurfaceRecord* depth, int32_t x, int32_t y, int32_t width,
                                        int32_t height) {
    return d->ReadSurfaceRegion(color, depth, x, y, width, height);
}
inline bool GfxDevice_CreateStencilView(GraphicsDevice* d, EngineTextureId textureId,
                                        const DeviceSurfaceRecord& depth, int32_t stencilFormat) {
    return d->CreateStencilView(textureId, depth, stencilFormat);
}
inline void GfxDevice_ReleaseStencilView(GraphicsDevice* d, EngineTextureId textureId,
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
inline void GraphicsDevice_QueueRenderCallback(GraphicsDevice* d, RenderEventCallback callback, int32_t eventId,
                                               void* data, int32_t dataSize) {
    d->QueueRenderCallback(callback, eventId, data, dataSize);
}
inline void Device_RunRenderJobs(GraphicsDevice* d, int32_t jobCount, RenderJobCallback callback,
                                 RenderJobRecord* const* jobs, void* userData, const JobFence* dependency) {
    d->RunRenderJobs(jobCount, callback, jobs, userData, dependency);
}

// The device calls scripts reach, under the names the script side uses.
struct DeviceBufferDescriptor {
    int64_t size;
    int32_t stride;
    int32_t kind;  // 1 or 2
    int32_t alignment;
    int32_t reservedA;
    int32_t reservedB;
};
inline BufferHandle GraphicsDevice_CreateBuffer(GraphicsDevice* d, const DeviceBufferDescriptor* descriptor) {
    return d->CreateDescribedBuffer(static_cast<uint64_t>(descriptor->size), static_cast<uint32_t>(descriptor->stride),
                                    static_cast<uint32_t>(descriptor->kind), static_cast<uint32_t>(descriptor->alignment),
                                    static_cast<uint32_t>(descriptor->reservedA),
                                    static_cast<uint32_t>(descriptor->reservedB));
}
inline bool GraphicsDevice_SetBufferData(GraphicsDevice* d, BufferHandle buffer, const void* data, uint64_t size) {
    return d->SetBufferData(buffer, data, size);
}
inline bool GraphicsDevice_UpdateBufferRegions(GraphicsDevice* d, BufferHandle buffer,
                                               const DeviceBufferRegion* regions, int32_t count, int64_t base,
                                               int64_t reserved, int32_t mode) {
    return d->UpdateBufferRegions(buffer, regions, count, base, reserved, mode);
}
inline bool GraphicsDevice_ReleaseBuffer(GraphicsDevice* d, BufferHandle buffer) { return d->DestroyBuffer(buffer); }
inline uint32_t GraphicsDevice_GetVertexLayout(GraphicsDevice* d, const VertexChannelTable* table) {
    return d->GetVertexLayout(*table);
}
inline uint64_t GraphicsDevice_ObjectOperation(GraphicsDevice* d, const void* object) {
    return d->ObjectOperation(reinterpret_cast<uintptr_t>(object));
}
inline int32_t GraphicsDevice_SetObjectState(GraphicsDevice* d, const void* object, int32_t state) {
    return d->SetObjectState(reinterpret_cast<uintptr_t>(object), state);
}
inline bool GraphicsDevice_SubmitPropertySheet(GraphicsDevice* d, const PropertySheet* sheet) {
    return d->SubmitPropertySheet(sheet);
}
inline void GraphicsDevice_SetScissorRect(GraphicsDevice* d, const DeviceViewport* rect) { d->SetScissorRect(*rect); }
inline void GraphicsDevice_DisableScissor(GraphicsDevice* d) { d->DisableScissor(); }
inline bool GraphicsDevice_IsScissorEnabled(GraphicsDevice* d) { return d->IsScissorEnabled(); }
inline void GraphicsDevice_GetViewport(GraphicsDevice* d, DeviceViewport* out) { *out = d->GetViewport(); }
inline void GraphicsDevice_Refresh(GraphicsDevice* d) { d->Refresh(); }
inline int32_t GraphicsDevice_GetIntSetting(GraphicsDevice* d) { return d->GetIntSetting(); }
inline void GraphicsDevice_SetSecondIntSetting(GraphicsDevice* d, int32_t value) { d->SetSecondIntSetting(value); }
inline int32_t GraphicsDevice_SetIntSetting(GraphicsDevice* d, int32_t value) { return d->SetIntSetting(value); }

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

// What runs once a device is set up (the graphics module creates its built-in
// textures on it); a hook boundary Gfx_Install fills, which a null uninstalls.
using GraphicsDeviceSetupHook = void (*)(GraphicsDevice* device);
void GraphicsDevice_SetSetupHook(GraphicsDeviceSetupHook hook);
// Installs the device as the global one and runs the set-up hook on it;
// returns the previous device. A null device only clears the global one.
GraphicsDevice* GraphicsDevice_Setup(GraphicsDevice* device);

}  // namespace orrery
