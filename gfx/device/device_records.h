// One record per graphics-device call, as the recording device keeps them:
// each struct names its call (kName) and lists its fields (Fields), which is
// what the frame dump prints. Results the device gave (handles created,
// answers) are fields too. The call list generates the record of every call
// recorded as its arguments (and its result); the ones here keep something
// else: what a pointer points at, what the device found, a part of a larger
// description.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_texture.h"
#include "gfx/device/shared_vertex_data.h"

namespace orrery::device_call {

// A record and its fields, each named once: the fields (their forms are in
// device_call_list.h) become its members, in order, and its dump shows them
// in the same order. The call list's records are made the same way from the
// call's arguments.
#define ORRERY_DEVICE_RECORD(name, ...)                                   \
    struct name {                                                         \
        static constexpr const char* kName = #name;                       \
        ORRERY_DC_MAP(ORRERY_DC_FIELD, ORRERY_DC_NOTHING, __VA_ARGS__)    \
        template <class F>                                                \
        void Fields([[maybe_unused]] F&& f) const {                       \
            ORRERY_DC_MAP(ORRERY_DC_DUMP, ORRERY_DC_NOTHING, __VA_ARGS__) \
        }                                                                 \
    };
// A record written out in full, for a dump that no field form says: parts
// under other names, values worked out from what the record keeps.
#define ORRERY_DEVICE_RECORD_NAME(name) static constexpr const char* kName = #name

// The elements of a call's array argument as a record keeps them. The device
// places them in the arena of the frame that holds the record, beside the
// other records' arrays, and the record only points at them: recording a
// call costs no heap block of its own, and emptying the frame frees none.
// A copy taken out of the device (a test's list of calls) owns its elements,
// so it outlives the frame it was recorded in.
template <class T>
class DeviceRecordArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;
    using size_type = size_t;
    using const_iterator = const T*;
    using iterator = const T*;

    DeviceRecordArray() = default;
    DeviceRecordArray(std::initializer_list<T> values) { Own(values.begin(), values.size()); }
    explicit DeviceRecordArray(std::span<const T> values) { Own(values.data(), values.size()); }
    DeviceRecordArray(const std::vector<T>& values) { Own(values.data(), values.size()); }  // NOLINT: as the vector
    // Elements that stay where they are for as long as the record lives.
    static DeviceRecordArray Placed(const T* data, size_t count) {
        DeviceRecordArray placed;
        placed.data_ = count != 0 ? data : nullptr;
        placed.size_ = count;
        return placed;
    }
    DeviceRecordArray(const DeviceRecordArray& other) { Own(other.data_, other.size_); }
    DeviceRecordArray(DeviceRecordArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(other.size_), owned_(other.owned_) {
        other.size_ = 0;
        other.owned_ = false;
    }
    DeviceRecordArray& operator=(DeviceRecordArray other) noexcept {
        std::swap(data_, other.data_);
        const uint64_t size = size_, owned = owned_;
        size_ = other.size_;
        owned_ = other.owned_;
        other.size_ = size;
        other.owned_ = owned;
        return *this;
    }
    ~DeviceRecordArray() {
        if (owned_ != 0) delete[] data_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    // Whether the elements are this array's own, to free with it.
    bool Owns() const { return owned_ != 0; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }

    friend bool operator==(const DeviceRecordArray& a, const DeviceRecordArray& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const DeviceRecordArray& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void Own(const T* values, size_t count) {
        if (count == 0) return;
        T* copy = new T[count];
        std::copy(values, values + count, copy);
        data_ = copy;
        size_ = count;
        owned_ = true;
    }
    // The flag shares the count's word: a record keeps several arrays, and
    // every byte of a record is written per call.
    const T* data_ = nullptr;
    uint64_t size_ : 63 = 0;
    uint64_t owned_ : 1 = 0;
};
static_assert(sizeof(DeviceRecordArray<uint8_t>) == 16);

// A large argument kept out of line, where it is read as one value: the
// device places it in the frame's arena as it places arrays, so a record
// read out of the device stays small and recording it costs no heap block.
// A copy taken out of the device owns its value.
template <class T>
class DeviceRecordBox {
public:
    DeviceRecordBox() : DeviceRecordBox(T{}) {}
    DeviceRecordBox(const T& value) : value_({value}) {}  // NOLINT: as the argument
    // A value that stays where it is for as long as the record lives.
    static DeviceRecordBox Placed(const T* value) {
        DeviceRecordBox placed(DeviceRecordArray<T>::Placed(value, 1));
        return placed;
    }
    const T& operator*() const { return value_[0]; }
    const T* operator->() const { return value_.data(); }
    // Whether the value is this box's own, to free with it.
    bool Owns() const { return value_.Owns(); }

private:
    explicit DeviceRecordBox(DeviceRecordArray<T> value) : value_(std::move(value)) {}
    DeviceRecordArray<T> value_;
};

ORRERY_DEVICE_RECORD(AdjustProjection, (uint8_t, reversedDepth), (uint8_t, clipDepthZeroToW))
ORRERY_DEVICE_RECORD(SetStereoConstant, (uint32_t, slot), (DeviceRecordArray<uint8_t>, bytes))
ORRERY_DEVICE_RECORD(SetProjectionMatrix, (float[16], matrix))
ORRERY_DEVICE_RECORD(SetWorldMatrix, (float[16], matrix), (uint8_t, matrixKind))
ORRERY_DEVICE_RECORD(SetViewMatrix, (float[16], matrix))
ORRERY_DEVICE_RECORD(SetCustomObjectMatrices, (float[48], matrices))
ORRERY_DEVICE_RECORD(UpdateConstantBlock, (uint64_t, id), (DeviceRecordArray<uint8_t>, bytes))
// What a texture description shows of itself.
#define ORRERY_DEVICE_TEXTURE_DESC_PARTS width, height, depth, slices, format, dimension, mipCount, samples
ORRERY_DEVICE_RECORD(CreateTexture, (DeviceTextureDesc, desc, parts, ORRERY_DEVICE_TEXTURE_DESC_PARTS),
                     (TextureHandle, result))
ORRERY_DEVICE_RECORD(UpdateTexture, (TextureHandle, texture), (int32_t, mip), (DeviceBox, box), (uint64_t, size))
ORRERY_DEVICE_RECORD(UpdateBuffer, (BufferHandle, buffer), (uint64_t, offset), (uint64_t, size))
ORRERY_DEVICE_RECORD(UploadBufferRange, (BufferHandle, buffer), (uint64_t, offset), (uint64_t, size),
                     (const void*, data, hidden), (uint32_t, mode), (uint32_t, flags),
                     (uint64_t, bufferBytes), (uint32_t, options))
ORRERY_DEVICE_RECORD(SetBufferName, (BufferHandle, buffer), (std::string, name))
struct CreateRenderSurface {
    ORRERY_DEVICE_RECORD_NAME(CreateRenderSurface);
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
ORRERY_DEVICE_RECORD(ValidateTextureDesc,
                     (DeviceTextureDesc, desc, parts, ORRERY_DEVICE_TEXTURE_DESC_PARTS, deviceFlags),
                     (bool, accepted))
// One attachment of a bind, as the device saw it.
struct BoundSurface {
    TextureHandle texture;
    RenderSurfaceHandle surface;
    uint8_t isDisplay = 0;
    uint8_t loadAction = 0;
    uint8_t storeAction = 0;
};
struct SetRenderTargets {
    ORRERY_DEVICE_RECORD_NAME(SetRenderTargets);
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
// x, y, width and height after clipping to the surface.
ORRERY_DEVICE_RECORD(ReadSurfaceRegion, (TextureHandle, texture), (int32_t, x), (int32_t, y),
                     (int32_t, width), (int32_t, height), (bool, read))
// copied: the bytes written into the caller's storage.
ORRERY_DEVICE_RECORD(ReadTargetBytes, (int32_t, index), (TextureHandle, texture), (uint64_t, copied),
                     (bool, read))
ORRERY_DEVICE_RECORD(Clear, (uint32_t, mask), (float[4], color), (float, depth), (uint32_t, stencil))
ORRERY_DEVICE_RECORD(FinishSurface, (TextureHandle, texture), (RenderSurfaceHandle, surface))
ORRERY_DEVICE_RECORD(CopyCubeFaces, (RenderSurfaceHandle, source), (TextureHandle, sourceTexture),
                     (int32_t, mip), (int32_t, size), (uint32_t, flags))
ORRERY_DEVICE_RECORD(Draw,
                     (DeviceDrawDesc, draw, parts, vertices, indices, topology, first, count, instances))
ORRERY_DEVICE_RECORD(CopyTexture, (TextureHandle, source), (DeviceBox, box), (TextureHandle, destination),
                     (int32_t, x), (int32_t, y), (int32_t, z))
ORRERY_DEVICE_RECORD(ReadbackBuffer, (ReadbackDeviceHandle, request), (BufferHandle, buffer),
                     (uint64_t, offset), (uint64_t, count))
ORRERY_DEVICE_RECORD(ReadbackTexture, (ReadbackDeviceHandle, request), (TextureHandle, texture),
                     (ReadbackRegion, region))
// status: as it was before the poll.
ORRERY_DEVICE_RECORD(PollReadback, (ReadbackDeviceHandle, request), (bool, wait), (int32_t, status))

ORRERY_DEVICE_RECORD(CreateStencilView, (EngineTextureId, textureId), (TextureHandle, depth),
                     (int32_t, stencilFormat), (bool, created))
ORRERY_DEVICE_RECORD(ReleaseStencilView, (EngineTextureId, textureId), (TextureHandle, depth))
ORRERY_DEVICE_RECORD(ResolveColor, (TextureHandle, source), (TextureHandle, destination))
// A null source: the surface the destination resolves.
ORRERY_DEVICE_RECORD(ResolveDepth, (TextureHandle, source), (TextureHandle, destination))
ORRERY_DEVICE_RECORD(SetColorSurfaceOption, (TextureHandle, texture), (bool, value))
ORRERY_DEVICE_RECORD(SetDepthSurfaceOption, (TextureHandle, texture), (bool, value))
ORRERY_DEVICE_RECORD(ColorSurfaceRectOp, (TextureHandle, texture), (int32_t[4], values, each, value))
ORRERY_DEVICE_RECORD(DepthSurfaceRectOp, (TextureHandle, texture), (int32_t, part),
                     (int32_t[4], values, each, value))
ORRERY_DEVICE_RECORD(SurfaceRequest, (TextureHandle, texture), (uint64_t, result))
ORRERY_DEVICE_RECORD(SetTextureName, (TextureHandle, texture), (std::string, name))
ORRERY_DEVICE_RECORD(QuerySurface, (TextureHandle, texture), (uint64_t, result))
// Full-screen passes, clears and built-in textures.
ORRERY_DEVICE_RECORD(SetEyeMatrix, (int32_t, eye), (int32_t, kind), (float[16], matrix))
ORRERY_DEVICE_RECORD(ClearAll, (uint32_t, flags), (float[4], color), (float, depth), (uint32_t, stencil),
                     (int32_t, slice))
ORRERY_DEVICE_RECORD(ClearSlice, (uint32_t, flags), (float[4], color), (int32_t, count), (int32_t, slice),
                     (float, depth), (uint32_t, stencil))
ORRERY_DEVICE_RECORD(SetShaderProperties, (uint32_t, count))
ORRERY_DEVICE_RECORD(ImmColor4, (float[4], color))
ORRERY_DEVICE_RECORD(ImmTexCoord3, (int32_t, unit), (float[3], coord))
ORRERY_DEVICE_RECORD(ImmVertex3, (float[3], position))
ORRERY_DEVICE_RECORD(LockDynamicVertices, (uint32_t, stride), (uint32_t, count), (bool, locked))
ORRERY_DEVICE_RECORD(UnlockDynamicVertices, (uint32_t, written), (DeviceRecordArray<uint8_t>, bytes))
ORRERY_DEVICE_RECORD(BeginRenderPass, (int32_t, width), (int32_t, height),
                     (DeviceRecordArray<DeviceAttachmentRecord>, attachments, size),
                     (DeviceRecordArray<DeviceSubpassRecord>, subpasses, size), (bool, began))
struct DrawBuffers {
    ORRERY_DEVICE_RECORD_NAME(DrawBuffers);
    DeviceBufferBinding vertices;
    uint32_t stride = 0;
    DeviceBufferBinding indices;
    uint32_t indexSize = 0;
    DeviceRecordArray<DrawRange> ranges;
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
ORRERY_DEVICE_RECORD(CreateStencilState, (uint8_t[12], bytes, each, byte), (StateObjectHandle, result))
// data: the pointer's value.
ORRERY_DEVICE_RECORD(SetDrawRecordData, (uint64_t, data))
ORRERY_DEVICE_RECORD(EnqueueCallback, (DeviceDeferredCallback, callback, hidden),
                     (std::vector<uint8_t>, payload), (bool, accepted))
ORRERY_DEVICE_RECORD(SetStereoMatrix, (int32_t, eye), (int32_t, kind), (float[16], matrix))
ORRERY_DEVICE_RECORD(ResolveSurface, (TextureHandle, texture), (RenderSurfaceHandle, surface),
                     (uint32_t, flags))
// ids: the sheet's property ids, in its order.
ORRERY_DEVICE_RECORD(ApplyPropertySheet, (DeviceRecordArray<int32_t>, ids))
ORRERY_DEVICE_RECORD(SetItemTransform, (float[16], matrix), (uint8_t, transformByte))
// ids: the sheet's property ids, in its order; kinds: each one's kind;
// words: the values of each one after the other, as 4-byte words (a float
// one, a vector four, a texture value its texture and three indices).
ORRERY_DEVICE_RECORD(SetMaterialPropertySheet, (DeviceRecordArray<int32_t>, ids), (DeviceRecordArray<int32_t>, kinds),
                     (DeviceRecordArray<uint32_t>, words))
// Per item: rowCounts as given, subItems, vertexCounts of its mesh (0
// without one); rowFlags and rowOrigins (x, y, z) of every accepted row,
// item after item.
ORRERY_DEVICE_RECORD(SubmitInstanced,
                     (InstancedSubmissionRecord, record, parts, itemCount, rowCount, budget, layoutKey,
                      channelRequest, submission, instancingId, flags),
                     (DeviceRecordArray<uint32_t>, rowCounts), (DeviceRecordArray<uint32_t>, subItems),
                     (DeviceRecordArray<uint32_t>, vertexCounts), (DeviceRecordArray<uint32_t>, rowFlags),
                     (DeviceRecordArray<float>, rowOrigins), (bool, result))
ORRERY_DEVICE_RECORD(BeginDynamicGeometry, (uint32_t, format), (uint32_t, vertexCount),
                     (uint32_t, vertexStride), (int32_t, kind), (uint32_t, indexCount), (bool, result))
// indices: 16-bit, little-endian.
ORRERY_DEVICE_RECORD(EndDynamicGeometry, (uint32_t, vertexCount), (uint32_t, indexCount),
                     (DeviceRecordArray<uint8_t>, vertices), (DeviceRecordArray<uint8_t>, indices))
struct DrawDynamicRanges {
    ORRERY_DEVICE_RECORD_NAME(DrawDynamicRanges);
    uint32_t format = 0;
    DeviceRecordArray<DrawRange> ranges;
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
ORRERY_DEVICE_RECORD(CopyTextureLevel, (TextureHandle, source), (int32_t, sourceElement),
                     (int32_t, sourceMip), (DeviceBox, box), (TextureHandle, destination),
                     (int32_t, destinationElement), (int32_t, destinationMip), (int32_t, x), (int32_t, y),
                     (int32_t, z))
ORRERY_DEVICE_RECORD(BoundsCanCast, (float[6], bounds), (bool, answer))
ORRERY_DEVICE_RECORD(ImmediateVertex, (float[3], position))
// context: the pointer's value.
ORRERY_DEVICE_RECORD(AddFrameCallback, (DeviceFrameCallback, callback, hidden), (uint64_t, context),
                     (bool, accepted))
ORRERY_DEVICE_RECORD(RemoveFrameCallback, (DeviceFrameCallback, callback, hidden), (uint64_t, context),
                     (bool, removed))
ORRERY_DEVICE_RECORD(CreateVertexStreams, (DeviceStreamSet, streams, parts, count),
                     (VertexStreamDesc, desc, hidden), (bool, hasData), (uint64_t, bytes), (uint32_t, usage),
                     (uint32_t, flags), (BufferHandle, result))
ORRERY_DEVICE_RECORD(DrawStreams, (DeviceStreamSet, streams, parts, header, count),
                     (DeviceRecordArray<DrawRange>, ranges, size), (uint32_t, layout), (bool, drawn))
ORRERY_DEVICE_RECORD(DrawStreamsIndirect, (DeviceStreamSet, streams, parts, header, count),
                     (BufferHandle, arguments), (uint64_t, offset), (bool, indexed), (uint32_t, layout),
                     (bool, drawn))
struct RunRenderJobs {
    ORRERY_DEVICE_RECORD_NAME(RunRenderJobs);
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

// callback: the function's address; payload: the device's copy of the data.
ORRERY_DEVICE_RECORD(QueueRenderCallback, (uint64_t, callback), (int32_t, eventId), (uint64_t, data),
                     (int32_t, dataSize), (std::vector<uint8_t>, payload), (bool, accepted))

ORRERY_DEVICE_RECORD(CreateVertexInput, (uint32_t[kPipelineChannelCount], channels, hidden), (uint32_t, mask),
                     (VertexInputHandle, result))
struct CreateStateObject {
    ORRERY_DEVICE_RECORD_NAME(CreateStateObject);
    DeviceStateKind kind = DeviceStateKind::kBlend;
    DeviceRecordArray<uint8_t> bytes;
    StateObjectHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("kind", static_cast<uint32_t>(kind));
        f("size", static_cast<uint32_t>(bytes.size()));
        f("result", result);
    }
};
struct CreatePipelineState {
    ORRERY_DEVICE_RECORD_NAME(CreatePipelineState);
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
    ORRERY_DEVICE_RECORD_NAME(CommitTransientVertices);
    DeviceRecordArray<uint8_t> bytes;  // what the buffer held at the commit
    template <class F>
    void Fields(F&& f) const {
        f("size", static_cast<uint32_t>(bytes.size()));
    }
};

struct SetBuiltinCameraConstants {
    ORRERY_DEVICE_RECORD_NAME(SetBuiltinCameraConstants);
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
// zeroed: null data, the whole buffer zeroed.
ORRERY_DEVICE_RECORD(SetBufferData, (BufferHandle, buffer), (uint64_t, size), (uint8_t, zeroed))
ORRERY_DEVICE_RECORD(UpdateBufferRegions, (BufferHandle, buffer), (int32_t, count), (int64_t, base),
                     (int64_t, reserved), (int32_t, mode))
ORRERY_DEVICE_RECORD(GetVertexLayout, (VertexChannelTable, table, hidden), (uint32_t, layout))
// properties: the names the sheet held.
ORRERY_DEVICE_RECORD(SubmitPropertySheet, (uint64_t, properties))

// The records the list generates: fields the call's arguments (Plain,
// Args), then its result (ArgsResult).
#define ORRERY_DC_RECORD_Own(result, name, ...)
#define ORRERY_DC_RECORD_Answer(result, name, ...)
#define ORRERY_DC_RECORD_Plain(result, name, ...) ORRERY_DEVICE_RECORD(name, __VA_ARGS__)
#define ORRERY_DC_RECORD_Args(result, name, ...) ORRERY_DEVICE_RECORD(name, __VA_ARGS__)
#define ORRERY_DC_RECORD_ArgsResult(R, name, ...) \
    ORRERY_DEVICE_RECORD(name, __VA_ARGS__ __VA_OPT__(, )(R, result))
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_RECORD_##kind(result, name, __VA_ARGS__)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_RECORD_Own
#undef ORRERY_DC_RECORD_Answer
#undef ORRERY_DC_RECORD_Plain
#undef ORRERY_DC_RECORD_Args
#undef ORRERY_DC_RECORD_ArgsResult
#undef ORRERY_DEVICE_TEXTURE_DESC_PARTS
#undef ORRERY_DEVICE_RECORD_NAME
#undef ORRERY_DEVICE_RECORD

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

// A record kind's index among DeviceRecord's alternatives.
template <class R, class Variant>
struct DeviceRecordKindOf;
template <class R, class... Records>
struct DeviceRecordKindOf<R, std::variant<Records...>> {
    static constexpr uint32_t value = [] {
        uint32_t index = 0;
        (void)((std::is_same_v<R, Records> ? true : (++index, false)) || ...);
        return index;
    }();
};
template <class R>
inline constexpr uint32_t kDeviceRecordKind = DeviceRecordKindOf<R, DeviceRecord>::value;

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
