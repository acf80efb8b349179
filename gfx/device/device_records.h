// One record per graphics-device call, as the recording device keeps them:
// each struct names its call (kName) and lists its fields (Fields), which is
// what the frame dump prints. Results the device gave (handles created,
// answers) are fields too. The call list generates the record of every call
// recorded as its arguments (and its result); the ones written out here keep
// something else: what a pointer points at, what the device found, a part
// of a larger description.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_texture.h"
#include "gfx/device/shared_vertex_data.h"

namespace orrery::device_call {

#define ORRERY_DEVICE_RECORD(name) static constexpr const char* kName = #name

// A large argument kept out of line: every record is as large as the largest
// call's, and a frame records several calls per draw. The value is immutable
// once recorded, so copies of a record share it.
template <class T>
class DeviceRecordBox {
public:
    DeviceRecordBox() : value_(std::make_shared<const T>()) {}
    DeviceRecordBox(const T& value) : value_(std::make_shared<const T>(value)) {}  // NOLINT: as the argument
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }

private:
    std::shared_ptr<const T> value_;
};

struct AdjustProjection {
    ORRERY_DEVICE_RECORD(AdjustProjection);
    uint8_t reversedDepth = 0;
    uint8_t clipDepthZeroToW = 0;
    template <class F>
    void Fields(F&& f) const {
        f("reversedDepth", reversedDepth);
        f("clipDepthZeroToW", clipDepthZeroToW);
    }
};
struct SetStereoConstant {
    ORRERY_DEVICE_RECORD(SetStereoConstant);
    uint32_t slot = 0;
    std::vector<uint8_t> bytes;
    template <class F>
    void Fields(F&& f) const {
        f("slot", slot);
        f("bytes", bytes);
    }
};
struct SetProjectionMatrix {
    ORRERY_DEVICE_RECORD(SetProjectionMatrix);
    float matrix[16] = {};
    template <class F>
    void Fields(F&& f) const {
        f("matrix", matrix);
    }
};
struct SetWorldMatrix {
    ORRERY_DEVICE_RECORD(SetWorldMatrix);
    float matrix[16] = {};
    uint8_t matrixKind = 0;
    template <class F>
    void Fields(F&& f) const {
        f("matrix", matrix);
        f("matrixKind", matrixKind);
    }
};
struct SetViewMatrix {
    ORRERY_DEVICE_RECORD(SetViewMatrix);
    float matrix[16] = {};
    template <class F>
    void Fields(F&& f) const {
        f("matrix", matrix);
    }
};
struct SetCustomObjectMatrices {
    ORRERY_DEVICE_RECORD(SetCustomObjectMatrices);
    float matrices[48] = {};
    template <class F>
    void Fields(F&& f) const {
        f("matrices", matrices);
    }
};
struct UpdateConstantBlock {
    ORRERY_DEVICE_RECORD(UpdateConstantBlock);
    uint64_t id = 0;
    std::vector<uint8_t> bytes;
    template <class F>
    void Fields(F&& f) const {
        f("id", id);
        f("bytes", bytes);
    }
};
template <class F>
void TextureDescFields(const DeviceTextureDesc& desc, F&& f) {
    f("width", desc.width);
    f("height", desc.height);
    f("depth", desc.depth);
    f("slices", desc.slices);
    f("format", desc.format);
    f("dimension", desc.dimension);
    f("mipCount", desc.mipCount);
    f("samples", desc.samples);
}
struct CreateTexture {
    ORRERY_DEVICE_RECORD(CreateTexture);
    DeviceTextureDesc desc;
    TextureHandle result;
    template <class F>
    void Fields(F&& f) const {
        TextureDescFields(desc, f);
        f("result", result);
    }
};
struct UpdateTexture {
    ORRERY_DEVICE_RECORD(UpdateTexture);
    TextureHandle texture;
    DeviceBox box;
    uint64_t size = 0;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("box", box);
        f("size", size);
    }
};
struct UpdateBuffer {
    ORRERY_DEVICE_RECORD(UpdateBuffer);
    BufferHandle buffer;
    uint64_t offset = 0;
    uint64_t size = 0;
    template <class F>
    void Fields(F&& f) const {
        f("buffer", buffer);
        f("offset", offset);
        f("size", size);
    }
};
struct UploadBufferRange {
    ORRERY_DEVICE_RECORD(UploadBufferRange);
    BufferHandle buffer;
    uint64_t offset = 0;
    uint64_t size = 0;
    const void* data = nullptr;
    uint32_t mode = 0;
    uint32_t flags = 0;
    uint64_t bufferBytes = 0;
    uint32_t options = 0;
    template <class F>
    void Fields(F&& f) const {
        f("buffer", buffer);
        f("offset", offset);
        f("size", size);
        f("mode", mode);
        f("flags", flags);
        f("bufferBytes", bufferBytes);
        f("options", options);
    }
};
struct SetBufferName {
    ORRERY_DEVICE_RECORD(SetBufferName);
    BufferHandle buffer;
    std::string name;
    template <class F>
    void Fields(F&& f) const {
        f("buffer", buffer);
        f("name", name);
    }
};
struct CreateRenderSurface {
    ORRERY_DEVICE_RECORD(CreateRenderSurface);
    RenderTextureDesc desc;
    uint32_t grantedFormat = 0;
    RenderSurfaceHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("width", desc.width);
        f("height", desc.height);
        f("faceCount", desc.faceCount);
        f("mipCount", desc.mipCount);
        f("colorFormat", desc.colorFormat);
        f("grantedFormat", grantedFormat);
        f("flags", desc.flags);
        f("result", result);
    }
};
struct ValidateTextureDesc {
    ORRERY_DEVICE_RECORD(ValidateTextureDesc);
    DeviceTextureDesc desc;
    bool accepted = false;
    template <class F>
    void Fields(F&& f) const {
        TextureDescFields(desc, f);
        f("deviceFlags", desc.deviceFlags);
        f("accepted", accepted);
    }
};
// One attachment of a bind, as the device saw it.
struct BoundSurface {
    TextureHandle texture;
    RenderSurfaceHandle surface;
    uint8_t isDisplay = 0;
    uint8_t loadAction = 0;
    uint8_t storeAction = 0;
};
struct SetRenderTargets {
    ORRERY_DEVICE_RECORD(SetRenderTargets);
    int32_t colorCount = 0;
    BoundSurface colors[kMaxColorTargets] = {};
    BoundSurface depth;
    int32_t mip = 0;
    int32_t face = 0;
    int32_t slice = 0;
    uint32_t flags = 0;
    template <class F>
    void Fields(F&& f) const {
        f("colorCount", colorCount);
        for (int32_t i = 0; i < colorCount && i < kMaxColorTargets; ++i) {
            f("texture", colors[i].texture);
            f("surface", colors[i].surface);
            f("display", colors[i].isDisplay);
            f("load", colors[i].loadAction);
            f("store", colors[i].storeAction);
        }
        f("depthTexture", depth.texture);
        f("depthSurface", depth.surface);
        f("depthLoad", depth.loadAction);
        f("depthStore", depth.storeAction);
        f("mip", mip);
        f("face", face);
        f("slice", slice);
        f("flags", flags);
    }
};
struct ReadSurfaceRegion {
    ORRERY_DEVICE_RECORD(ReadSurfaceRegion);
    TextureHandle texture;
    int32_t x = 0, y = 0, width = 0, height = 0;  // after clipping to the surface
    bool read = false;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("x", x);
        f("y", y);
        f("width", width);
        f("height", height);
        f("read", read);
    }
};
struct ReadTargetBytes {
    ORRERY_DEVICE_RECORD(ReadTargetBytes);
    int32_t index = 0;
    TextureHandle texture;
    uint64_t copied = 0;  // bytes written into the caller's storage
    bool read = false;
    template <class F>
    void Fields(F&& f) const {
        f("index", index);
        f("texture", texture);
        f("copied", copied);
        f("read", read);
    }
};
struct Clear {
    ORRERY_DEVICE_RECORD(Clear);
    uint32_t mask = 0;
    float color[4] = {};
    float depth = 0;
    uint32_t stencil = 0;
    template <class F>
    void Fields(F&& f) const {
        f("mask", mask);
        f("color", color);
        f("depth", depth);
        f("stencil", stencil);
    }
};
struct CopyCubeFaces {
    ORRERY_DEVICE_RECORD(CopyCubeFaces);
    RenderSurfaceHandle source;
    TextureHandle sourceTexture;
    int32_t mip = 0;
    int32_t size = 0;
    uint32_t flags = 0;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("sourceTexture", sourceTexture);
        f("mip", mip);
        f("size", size);
        f("flags", flags);
    }
};
struct Draw {
    ORRERY_DEVICE_RECORD(Draw);
    DeviceDrawDesc draw;
    template <class F>
    void Fields(F&& f) const {
        f("vertices", draw.vertices);
        f("indices", draw.indices);
        f("topology", draw.topology);
        f("first", draw.first);
        f("count", draw.count);
        f("instances", draw.instances);
    }
};
struct CopyTexture {
    ORRERY_DEVICE_RECORD(CopyTexture);
    TextureHandle source;
    DeviceBox box;
    TextureHandle destination;
    int32_t x = 0, y = 0, z = 0;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("box", box);
        f("destination", destination);
        f("x", x);
        f("y", y);
        f("z", z);
    }
};
struct ReadbackBuffer {
    ORRERY_DEVICE_RECORD(ReadbackBuffer);
    ReadbackDeviceHandle request;
    BufferHandle buffer;
    uint64_t offset = 0;
    uint64_t count = 0;
    template <class F>
    void Fields(F&& f) const {
        f("request", request);
        f("buffer", buffer);
        f("offset", offset);
        f("count", count);
    }
};
struct ReadbackTexture {
    ORRERY_DEVICE_RECORD(ReadbackTexture);
    ReadbackDeviceHandle request;
    TextureHandle texture;
    ReadbackRegion region{};
    template <class F>
    void Fields(F&& f) const {
        f("request", request);
        f("texture", texture);
        f("region", region);
    }
};
struct PollReadback {
    ORRERY_DEVICE_RECORD(PollReadback);
    ReadbackDeviceHandle request;
    bool wait = false;
    int32_t status = 0;  // before the poll
    template <class F>
    void Fields(F&& f) const {
        f("request", request);
        f("wait", wait);
        f("status", status);
    }
};

struct CreateStencilView {
    ORRERY_DEVICE_RECORD(CreateStencilView);
    EngineTextureId textureId;
    TextureHandle depth;
    int32_t stencilFormat = 0;
    bool created = false;
    template <class F>
    void Fields(F&& f) const {
        f("textureId", textureId);
        f("depth", depth);
        f("stencilFormat", stencilFormat);
        f("created", created);
    }
};
struct ReleaseStencilView {
    ORRERY_DEVICE_RECORD(ReleaseStencilView);
    EngineTextureId textureId;
    TextureHandle depth;
    template <class F>
    void Fields(F&& f) const {
        f("textureId", textureId);
        f("depth", depth);
    }
};
struct ResolveColor {
    ORRERY_DEVICE_RECORD(ResolveColor);
    TextureHandle source;
    TextureHandle destination;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("destination", destination);
    }
};
struct ResolveDepth {
    ORRERY_DEVICE_RECORD(ResolveDepth);
    TextureHandle source;  // null: the surface the destination resolves
    TextureHandle destination;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("destination", destination);
    }
};
struct SetColorSurfaceOption {
    ORRERY_DEVICE_RECORD(SetColorSurfaceOption);
    TextureHandle texture;
    bool value = false;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("value", value);
    }
};
struct SetDepthSurfaceOption {
    ORRERY_DEVICE_RECORD(SetDepthSurfaceOption);
    TextureHandle texture;
    bool value = false;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("value", value);
    }
};
struct ColorSurfaceRectOp {
    ORRERY_DEVICE_RECORD(ColorSurfaceRectOp);
    TextureHandle texture;
    int32_t values[4] = {};
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        for (int32_t v : values) f("value", v);
    }
};
struct DepthSurfaceRectOp {
    ORRERY_DEVICE_RECORD(DepthSurfaceRectOp);
    TextureHandle texture;
    int32_t part = 0;
    int32_t values[4] = {};
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("part", part);
        for (int32_t v : values) f("value", v);
    }
};
struct SurfaceRequest {
    ORRERY_DEVICE_RECORD(SurfaceRequest);
    TextureHandle texture;
    uint64_t result = 0;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("result", result);
    }
};
struct SetTextureName {
    ORRERY_DEVICE_RECORD(SetTextureName);
    TextureHandle texture;
    std::string name;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("name", name);
    }
};
struct QuerySurface {
    ORRERY_DEVICE_RECORD(QuerySurface);
    TextureHandle texture;
    uint64_t result = 0;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("result", result);
    }
};
// Full-screen passes, clears and built-in textures.
struct SetEyeMatrix {
    ORRERY_DEVICE_RECORD(SetEyeMatrix);
    int32_t eye = 0;
    int32_t kind = 0;
    float matrix[16] = {};
    template <class F>
    void Fields(F&& f) const {
        f("eye", eye);
        f("kind", kind);
        f("matrix", matrix);
    }
};
struct ClearAll {
    ORRERY_DEVICE_RECORD(ClearAll);
    uint32_t flags = 0;
    float color[4] = {};
    float depth = 0;
    uint32_t stencil = 0;
    int32_t slice = 0;
    template <class F>
    void Fields(F&& f) const {
        f("flags", flags);
        f("color", color);
        f("depth", depth);
        f("stencil", stencil);
        f("slice", slice);
    }
};
struct ClearSlice {
    ORRERY_DEVICE_RECORD(ClearSlice);
    uint32_t flags = 0;
    float color[4] = {};
    int32_t count = 0;
    int32_t slice = 0;
    float depth = 0;
    uint32_t stencil = 0;
    template <class F>
    void Fields(F&& f) const {
        f("flags", flags);
        f("color", color);
        f("count", count);
        f("slice", slice);
        f("depth", depth);
        f("stencil", stencil);
    }
};
struct SetShaderProperties {
    ORRERY_DEVICE_RECORD(SetShaderProperties);
    uint32_t count = 0;
    template <class F>
    void Fields(F&& f) const {
        f("count", count);
    }
};
struct ImmColor4 {
    ORRERY_DEVICE_RECORD(ImmColor4);
    float color[4] = {};
    template <class F>
    void Fields(F&& f) const {
        f("color", color);
    }
};
struct ImmTexCoord3 {
    ORRERY_DEVICE_RECORD(ImmTexCoord3);
    int32_t unit = 0;
    float coord[3] = {};
    template <class F>
    void Fields(F&& f) const {
        f("unit", unit);
        f("coord", coord);
    }
};
struct ImmVertex3 {
    ORRERY_DEVICE_RECORD(ImmVertex3);
    float position[3] = {};
    template <class F>
    void Fields(F&& f) const {
        f("position", position);
    }
};
struct LockDynamicVertices {
    ORRERY_DEVICE_RECORD(LockDynamicVertices);
    uint32_t stride = 0;
    uint32_t count = 0;
    bool locked = false;
    template <class F>
    void Fields(F&& f) const {
        f("stride", stride);
        f("count", count);
        f("locked", locked);
    }
};
struct UnlockDynamicVertices {
    ORRERY_DEVICE_RECORD(UnlockDynamicVertices);
    uint32_t written = 0;
    std::vector<uint8_t> bytes;
    template <class F>
    void Fields(F&& f) const {
        f("written", written);
        f("bytes", bytes);
    }
};
struct BeginRenderPass {
    ORRERY_DEVICE_RECORD(BeginRenderPass);
    int32_t width = 0;
    int32_t height = 0;
    std::vector<DeviceAttachmentRecord> attachments;
    std::vector<DeviceSubpassRecord> subpasses;
    bool began = false;
    template <class F>
    void Fields(F&& f) const {
        f("width", width);
        f("height", height);
        f("attachments", int32_t(attachments.size()));
        f("subpasses", int32_t(subpasses.size()));
        f("began", began);
    }
};
struct DrawBuffers {
    ORRERY_DEVICE_RECORD(DrawBuffers);
    DeviceBufferBinding vertices;
    uint32_t stride = 0;
    DeviceBufferBinding indices;
    uint32_t indexSize = 0;
    std::vector<DrawRange> ranges;
    uint32_t layout = 0;
    bool drawn = false;
    template <class F>
    void Fields(F&& f) const {
        f("vertices", vertices.buffer);
        f("vertexOffset", vertices.offset);
        f("stride", stride);
        f("indices", indices.buffer);
        f("indexOffset", indices.offset);
        f("indexSize", indexSize);
        f("ranges", static_cast<uint32_t>(ranges.size()));
        f("layout", layout);
        f("drawn", drawn);
    }
};
struct CreateStencilState {
    ORRERY_DEVICE_RECORD(CreateStencilState);
    uint8_t bytes[12] = {};
    StateObjectHandle result;
    template <class F>
    void Fields(F&& f) const {
        for (int i = 0; i < 12; ++i) f("byte", bytes[i]);
        f("result", result);
    }
};
struct SetDrawRecordData {
    ORRERY_DEVICE_RECORD(SetDrawRecordData);
    uint64_t data = 0;  // the pointer's value
    template <class F>
    void Fields(F&& f) const {
        f("data", data);
    }
};
struct EnqueueCallback {
    ORRERY_DEVICE_RECORD(EnqueueCallback);
    DeviceDeferredCallback callback = nullptr;
    std::vector<uint8_t> payload;
    bool accepted = false;
    template <class F>
    void Fields(F&& f) const {
        f("payload", payload);
        f("accepted", accepted);
    }
};
struct SetStereoMatrix {
    ORRERY_DEVICE_RECORD(SetStereoMatrix);
    int32_t eye = 0;
    int32_t kind = 0;
    float matrix[16] = {};
    template <class F>
    void Fields(F&& f) const {
        f("eye", eye);
        f("kind", kind);
        f("matrix", matrix);
    }
};
struct ResolveSurface {
    ORRERY_DEVICE_RECORD(ResolveSurface);
    TextureHandle texture;
    RenderSurfaceHandle surface;
    uint32_t flags = 0;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("surface", surface);
        f("flags", flags);
    }
};
struct ApplyPropertySheet {
    ORRERY_DEVICE_RECORD(ApplyPropertySheet);
    std::vector<int32_t> ids;  // the sheet's property ids, in its order
    template <class F>
    void Fields(F&& f) const {
        f("ids", ids);
    }
};
struct SetItemTransform {
    ORRERY_DEVICE_RECORD(SetItemTransform);
    float matrix[16] = {};
    uint8_t transformByte = 0;
    template <class F>
    void Fields(F&& f) const {
        f("matrix", matrix);
        f("transformByte", transformByte);
    }
};
struct SetMaterialPropertySheet {
    ORRERY_DEVICE_RECORD(SetMaterialPropertySheet);
    std::vector<int32_t> ids;  // the sheet's property ids, in its order
    template <class F>
    void Fields(F&& f) const {
        f("ids", ids);
    }
};
struct SubmitInstanced {
    ORRERY_DEVICE_RECORD(SubmitInstanced);
    InstancedSubmissionRecord record{};
    std::vector<uint32_t> rowCounts;     // per item, as given
    std::vector<uint32_t> subItems;      // per item
    std::vector<uint32_t> vertexCounts;  // per item, of its mesh (0 without one)
    std::vector<uint32_t> rowFlags;      // every accepted row's flags, item after item
    std::vector<float> rowOrigins;       // every accepted row's translation (x, y, z)
    bool result = false;
    template <class F>
    void Fields(F&& f) const {
        f("itemCount", record.itemCount);
        f("rowCount", record.rowCount);
        f("budget", record.budget);
        f("layoutKey", record.layoutKey);
        f("channelRequest", record.channelRequest);
        f("submission", record.submission);
        f("instancingId", record.instancingId);
        f("flags", record.flags);
        f("rowCounts", rowCounts);
        f("subItems", subItems);
        f("vertexCounts", vertexCounts);
        f("rowFlags", rowFlags);
        f("rowOrigins", rowOrigins);
        f("result", result);
    }
};
struct BeginDynamicGeometry {
    ORRERY_DEVICE_RECORD(BeginDynamicGeometry);
    uint32_t format = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    int32_t kind = 0;
    uint32_t indexCount = 0;
    bool result = false;
    template <class F>
    void Fields(F&& f) const {
        f("format", format);
        f("vertexCount", vertexCount);
        f("vertexStride", vertexStride);
        f("kind", kind);
        f("indexCount", indexCount);
        f("result", result);
    }
};
struct EndDynamicGeometry {
    ORRERY_DEVICE_RECORD(EndDynamicGeometry);
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;  // 16-bit, little-endian
    template <class F>
    void Fields(F&& f) const {
        f("vertexCount", vertexCount);
        f("indexCount", indexCount);
        f("vertices", vertices);
        f("indices", indices);
    }
};
struct DrawDynamicRanges {
    ORRERY_DEVICE_RECORD(DrawDynamicRanges);
    uint32_t format = 0;
    std::vector<DrawRange> ranges;
    bool result = false;
    template <class F>
    void Fields(F&& f) const {
        f("format", format);
        std::vector<int32_t> words;  // first index, index count, first vertex, vertex count
        for (const DrawRange& r : ranges) {
            words.push_back(int32_t(r.firstIndex));
            words.push_back(int32_t(r.indexCount));
            words.push_back(int32_t(r.vertexCountFromSize));
            words.push_back(int32_t(r.vertexCount));
        }
        f("ranges", words);
        f("result", result);
    }
};
struct CopyTextureLevel {
    ORRERY_DEVICE_RECORD(CopyTextureLevel);
    TextureHandle source;
    int32_t sourceElement = 0;
    int32_t sourceMip = 0;
    DeviceBox box;
    TextureHandle destination;
    int32_t destinationElement = 0;
    int32_t destinationMip = 0;
    int32_t x = 0, y = 0, z = 0;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("sourceElement", sourceElement);
        f("sourceMip", sourceMip);
        f("box", box);
        f("destination", destination);
        f("destinationElement", destinationElement);
        f("destinationMip", destinationMip);
        f("x", x);
        f("y", y);
        f("z", z);
    }
};
struct BoundsCanCast {
    ORRERY_DEVICE_RECORD(BoundsCanCast);
    float bounds[6] = {};
    bool answer = false;
    template <class F>
    void Fields(F&& f) const {
        f("bounds", bounds);
        f("answer", answer);
    }
};
struct ImmediateVertex {
    ORRERY_DEVICE_RECORD(ImmediateVertex);
    float position[3] = {};
    template <class F>
    void Fields(F&& f) const {
        f("position", position);
    }
};
struct AddFrameCallback {
    ORRERY_DEVICE_RECORD(AddFrameCallback);
    DeviceFrameCallback callback = nullptr;
    uint64_t context = 0;  // the pointer's value
    bool accepted = false;
    template <class F>
    void Fields(F&& f) const {
        f("context", context);
        f("accepted", accepted);
    }
};
struct RemoveFrameCallback {
    ORRERY_DEVICE_RECORD(RemoveFrameCallback);
    DeviceFrameCallback callback = nullptr;
    uint64_t context = 0;
    bool removed = false;
    template <class F>
    void Fields(F&& f) const {
        f("context", context);
        f("removed", removed);
    }
};
struct CreateVertexStreams {
    ORRERY_DEVICE_RECORD(CreateVertexStreams);
    DeviceStreamSet streams;
    VertexStreamDesc desc;
    bool hasData = false;
    uint64_t bytes = 0;
    uint32_t usage = 0;
    uint32_t flags = 0;
    BufferHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("count", streams.count);
        f("hasData", hasData);
        f("bytes", bytes);
        f("usage", usage);
        f("flags", flags);
        f("result", result);
    }
};
struct DrawStreams {
    ORRERY_DEVICE_RECORD(DrawStreams);
    DeviceStreamSet streams;
    std::vector<DrawRange> ranges;
    uint32_t layout = 0;
    bool drawn = false;
    template <class F>
    void Fields(F&& f) const {
        f("header", streams.header);
        f("count", streams.count);
        f("ranges", static_cast<uint32_t>(ranges.size()));
        f("layout", layout);
        f("drawn", drawn);
    }
};
struct DrawStreamsIndirect {
    ORRERY_DEVICE_RECORD(DrawStreamsIndirect);
    DeviceStreamSet streams;
    BufferHandle arguments;
    uint64_t offset = 0;
    bool indexed = false;
    uint32_t layout = 0;
    bool drawn = false;
    template <class F>
    void Fields(F&& f) const {
        f("header", streams.header);
        f("count", streams.count);
        f("arguments", arguments);
        f("offset", offset);
        f("indexed", indexed);
        f("layout", layout);
        f("drawn", drawn);
    }
};
struct RunRenderJobs {
    ORRERY_DEVICE_RECORD(RunRenderJobs);
    int32_t jobCount = 0;
    uint64_t userData = 0;
    template <class F>
    void Fields(F&& f) const {
        f("jobCount", jobCount);
        // Whether the jobs were handed data: its address would differ from
        // run to run and make frame dumps impossible to compare.
        f("userData", userData != 0);
    }
};

struct QueueRenderCallback {
    ORRERY_DEVICE_RECORD(QueueRenderCallback);
    uint64_t callback = 0;  // the function's address
    int32_t eventId = 0;
    uint64_t data = 0;
    int32_t dataSize = 0;
    std::vector<uint8_t> payload;  // the device's copy of the data
    bool accepted = false;
    template <class F>
    void Fields(F&& f) const {
        f("callback", callback);
        f("eventId", eventId);
        f("data", data);
        f("dataSize", dataSize);
        f("payload", payload);
        f("accepted", accepted);
    }
};

struct CreateVertexInput {
    ORRERY_DEVICE_RECORD(CreateVertexInput);
    uint32_t channels[kPipelineChannelCount] = {};
    uint32_t mask = 0;
    VertexInputHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("mask", mask);
        f("result", result);
    }
};
struct CreateStateObject {
    ORRERY_DEVICE_RECORD(CreateStateObject);
    DeviceStateKind kind = DeviceStateKind::kBlend;
    std::vector<uint8_t> bytes;
    StateObjectHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("kind", static_cast<uint32_t>(kind));
        f("size", static_cast<uint32_t>(bytes.size()));
        f("result", result);
    }
};
struct CreatePipelineState {
    ORRERY_DEVICE_RECORD(CreatePipelineState);
    DeviceRecordBox<DevicePipelineRequest> request;
    JobFence dependency{};
    JobFence result{};
    template <class F>
    void Fields(F&& f) const {
        f("passWord", request->passWord);
        f("flags", static_cast<uint32_t>(request->flags));
        f("subpasses", request->subpassCount);
        f("dependency", dependency.id);
        f("result", result.id);
    }
};
struct CommitTransientVertices {
    ORRERY_DEVICE_RECORD(CommitTransientVertices);
    std::vector<uint8_t> bytes;  // what the buffer held at the commit
    template <class F>
    void Fields(F&& f) const {
        f("size", static_cast<uint32_t>(bytes.size()));
    }
};

struct SetBuiltinCameraConstants {
    ORRERY_DEVICE_RECORD(SetBuiltinCameraConstants);
    DeviceRecordBox<BuiltinCameraConstants> constants;
    template <class F>
    void Fields(F&& f) const {
        f("position", constants->cameraWorldPosition);
        f("projectionParams", constants->projectionParams);
        f("screenParams", constants->screenParams);
        f("depthBufferParams", constants->depthBufferParams);
        f("orthographicParams", constants->orthographicParams);
        f("stereoScalarParams", constants->stereoScalarParams);
    }
};

// Direct device access for scripts.
struct SetBufferData {
    ORRERY_DEVICE_RECORD(SetBufferData);
    BufferHandle buffer;
    uint64_t size = 0;
    uint8_t zeroed = 0;  // null data: the whole buffer zeroed
    template <class F>
    void Fields(F&& f) const {
        f("buffer", buffer);
        f("size", size);
        f("zeroed", zeroed);
    }
};
struct UpdateBufferRegions {
    ORRERY_DEVICE_RECORD(UpdateBufferRegions);
    BufferHandle buffer;
    int32_t count = 0;
    int64_t base = 0;
    int64_t reserved = 0;
    int32_t mode = 0;
    template <class F>
    void Fields(F&& f) const {
        f("buffer", buffer);
        f("count", count);
        f("base", base);
        f("reserved", reserved);
        f("mode", mode);
    }
};
struct GetVertexLayout {
    ORRERY_DEVICE_RECORD(GetVertexLayout);
    VertexChannelTable table{};
    uint32_t layout = 0;
    template <class F>
    void Fields(F&& f) const {
        f("layout", layout);
    }
};
struct SubmitPropertySheet {
    ORRERY_DEVICE_RECORD(SubmitPropertySheet);
    uint64_t properties = 0;  // names the sheet held
    template <class F>
    void Fields(F&& f) const {
        f("properties", properties);
    }
};

#undef ORRERY_DEVICE_RECORD

// The records the list generates: fields the call's arguments (Plain,
// Args), then its result (ArgsResult).
#define ORRERY_DC_RECORD_Own(result, name, ...)
#define ORRERY_DC_RECORD_Answer(result, name, ...)
#define ORRERY_DC_RECORD_OF(name, lastField, lastDump, ...)                \
    struct name {                                                          \
        static constexpr const char* kName = #name;                        \
        ORRERY_DC_MAP(ORRERY_DC_FIELD, ORRERY_DC_NOTHING, __VA_ARGS__)     \
        lastField template <class F>                                       \
        void Fields([[maybe_unused]] F&& f) const {                        \
            ORRERY_DC_MAP(ORRERY_DC_DUMP, ORRERY_DC_NOTHING, __VA_ARGS__)  \
            lastDump                                                       \
        }                                                                  \
    };
#define ORRERY_DC_RECORD_Plain(result, name, ...) ORRERY_DC_RECORD_OF(name, , , __VA_ARGS__)
#define ORRERY_DC_RECORD_Args(result, name, ...) ORRERY_DC_RECORD_OF(name, , , __VA_ARGS__)
#define ORRERY_DC_RECORD_ArgsResult(R, name, ...) \
    ORRERY_DC_RECORD_OF(name, R result{};, f("result", result);, __VA_ARGS__)
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_RECORD_##kind(result, name, __VA_ARGS__)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_RECORD_Own
#undef ORRERY_DC_RECORD_Answer
#undef ORRERY_DC_RECORD_Plain
#undef ORRERY_DC_RECORD_Args
#undef ORRERY_DC_RECORD_ArgsResult
#undef ORRERY_DC_RECORD_OF

}  // namespace orrery::device_call

namespace orrery {

template <class First, class... Records>
struct DeviceRecordVariantOf {
    using Type = std::variant<Records...>;
};

// One alternative per recorded call, in the list's order.
#define ORRERY_DC_ALTERNATIVE_Own(name) , device_call::name
#define ORRERY_DC_ALTERNATIVE_Plain(name) , device_call::name
#define ORRERY_DC_ALTERNATIVE_Args(name) , device_call::name
#define ORRERY_DC_ALTERNATIVE_ArgsResult(name) , device_call::name
#define ORRERY_DC_ALTERNATIVE_Answer(name)
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_ALTERNATIVE_##kind(name)
using DeviceRecord = DeviceRecordVariantOf<void
#include "gfx/device/device_calls.inl"
                                           >::Type;
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_ALTERNATIVE_Own
#undef ORRERY_DC_ALTERNATIVE_Plain
#undef ORRERY_DC_ALTERNATIVE_Args
#undef ORRERY_DC_ALTERNATIVE_ArgsResult
#undef ORRERY_DC_ALTERNATIVE_Answer

// The frame dump names each record as the list names its call.
#define ORRERY_DC_NAMED_Own(name) \
    static_assert(std::string_view(device_call::name::kName) == #name, "record named apart from its call");
#define ORRERY_DC_NAMED_Plain(name) ORRERY_DC_NAMED_Own(name)
#define ORRERY_DC_NAMED_Args(name) ORRERY_DC_NAMED_Own(name)
#define ORRERY_DC_NAMED_ArgsResult(name) ORRERY_DC_NAMED_Own(name)
#define ORRERY_DC_NAMED_Answer(name)
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_NAMED_##kind(name)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_NAMED_Own
#undef ORRERY_DC_NAMED_Plain
#undef ORRERY_DC_NAMED_Args
#undef ORRERY_DC_NAMED_ArgsResult
#undef ORRERY_DC_NAMED_Answer

// The order each recorded call keeps.
template <class R>
inline constexpr DeviceCallOrder kDeviceCallOrder = device_order::Any;
#define ORRERY_DC_ORDER_Own(name, order) \
    template <>                          \
    inline constexpr DeviceCallOrder kDeviceCallOrder<device_call::name> = device_order::order;
#define ORRERY_DC_ORDER_Plain(name, order) ORRERY_DC_ORDER_Own(name, order)
#define ORRERY_DC_ORDER_Args(name, order) ORRERY_DC_ORDER_Own(name, order)
#define ORRERY_DC_ORDER_ArgsResult(name, order) ORRERY_DC_ORDER_Own(name, order)
#define ORRERY_DC_ORDER_Answer(name, order)
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_ORDER_##kind(name, order)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_ORDER_Own
#undef ORRERY_DC_ORDER_Plain
#undef ORRERY_DC_ORDER_Args
#undef ORRERY_DC_ORDER_ArgsResult
#undef ORRERY_DC_ORDER_Answer

// A record and the frame it was made in (frames count EndFrame calls; the
// EndFrame record belongs to the frame it ends).
struct DeviceRecordEntry {
    uint64_t frame;
    DeviceRecord call;
};

// The call's name ("CreateTexture").
const char* DeviceRecord_Name(const DeviceRecord& record);
// "CreateTexture width=4 height=4 ... result=texture{0,1}": one line, no newline.
std::string DeviceRecord_Describe(const DeviceRecord& record);

}  // namespace orrery
