// In-memory graphics device that records every call in order. Textures and
// render surfaces are byte buffers and descriptors, GPU buffers are bytes;
// nothing is rasterised. Each call is kept as a typed record (device_records.h)
// tagged with its frame; tests ask for the records of one kind
// (Calls<device_call::Clear>()) and a person reads a frame through DumpFrame.
// What the device answers (capabilities, eye rectangles, readiness, the
// granted render-surface format, when readbacks finish) is given at
// construction; a test that changes an answer mid-way says which through
// the setter of that answer. Configuration queries (GetCapabilities, GetReadbackStatus) are
// answers, not calls, and are not recorded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/device/device_records.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/handle_pool.h"
#include "gfx/device/render_texture.h"

namespace orrery {

struct RecordingDeviceConfig {
    DeviceCapabilities capabilities{};
    DeviceRect eyeRects[2] = {};
    bool readyToRender = true;
    bool secondStereoValue = false;  // answer of WantsSecondStereoValue
    // Readback copies stay in flight until a poll waits, or deliver on any
    // poll when this is set.
    bool readbacksFinished = false;
    // Format granted to every render surface instead of the requested one
    // (negative: the requested one).
    int64_t grantedRenderTextureFormat = -1;
    // The next this many CreateTexture calls are refused (a null handle), as a
    // device out of memory would.
    int32_t refuseTextureCreations = 0;
    // The answer of BoundsCanCast.
    bool boundsCanCast = true;
    // Size of the display's default surfaces.
    uint16_t displayWidth = 1920;
    uint16_t displayHeight = 1080;
    // Stereo output the device runs with, and whether it asks for a rebind.
    int32_t stereoMode = 0;
    int32_t stereoKind = 0;
    bool needsTargetRebind = false;
    // The next this many dynamic vertex-buffer locks are refused.
    int32_t refuseVertexLocks = 0;
    // Parallel render jobs: GetJobCount answers min(maxRenderJobs, items /
    // minimum items a job, at least 1).
    int32_t maxRenderJobs = 4;
    uint32_t minItemsPerJob = 1;
    bool perDrawData = true;  // the answer of UsesPerDrawData
    // The device keeps the records of the frame being recorded and of the
    // last this many finished ones (0: every frame, as tests that read
    // earlier frames keep them).
    uint32_t keptFrames = 0;
    // The answer of GetBackendKind.
    int32_t backendKind = 0;
};

// What the device the library starts keeps: a long-running host must not
// grow with every frame it draws.
inline constexpr uint32_t kRecordingDeviceShippedKeptFrames = 2;

// The storage of one resource kind: a handle pool and the slots it indexes.
template <class Handle, class Resource>
class DeviceResourceTable {
public:
    Handle Add(Resource resource) {
        const HandleSlot slot = pool_.Allocate();
        if (slot.index >= slots_.size()) slots_.resize(slot.index + 1);
        slots_[slot.index] = std::move(resource);
        return Handle{slot.index, slot.generation};
    }
    Resource* Find(Handle handle) {
        return pool_.IsLive(handle.index, handle.generation) ? &slots_[handle.index] : nullptr;
    }
    bool Remove(Handle handle) {
        if (!pool_.Free(handle.index, handle.generation)) return false;
        slots_[handle.index] = Resource{};
        return true;
    }
    void EndFrame() { pool_.EndFrame(); }
    uint32_t LiveCount() const { return pool_.LiveCount(); }

private:
    HandlePool pool_;
    std::vector<Resource> slots_;
};

class RecordingGraphicsDevice : public GraphicsDevice {
public:
    explicit RecordingGraphicsDevice(const RecordingDeviceConfig& configuration = {});
    // Out of line, with the record storage's other special members: the record
    // type has one alternative per call, and every file that made a device
    // would otherwise compile its copy, move and destruction again.
    ~RecordingGraphicsDevice() override;

    // Changes of what the device answers from the next call on.
    void SetCapabilities(const DeviceCapabilities& capabilities) { config_.capabilities = capabilities; }
    void SetAnsweredEyeRect(int32_t eye, DeviceRect rect) { config_.eyeRects[eye == 1 ? 1 : 0] = rect; }
    void SetReadyToRender(bool ready) { config_.readyToRender = ready; }
    void SetBackendKind(int32_t kind) { config_.backendKind = kind; }
    void SetSecondStereoValue(bool wanted) { config_.secondStereoValue = wanted; }
    void SetReadbacksFinished(bool finished) { config_.readbacksFinished = finished; }
    void SetGrantedRenderTextureFormat(int64_t format) { config_.grantedRenderTextureFormat = format; }
    void RefuseTextureCreations(int32_t count) { config_.refuseTextureCreations = count; }
    void RefuseVertexLocks(int32_t count) { config_.refuseVertexLocks = count; }
    void SetBoundsCanCast(bool answer) { config_.boundsCanCast = answer; }
    void SetStereoMode(int32_t mode) { config_.stereoMode = mode; }
    void SetNeedsTargetRebind(bool rebind) { config_.needsTargetRebind = rebind; }
    void SetMaxRenderJobs(int32_t jobs) { config_.maxRenderJobs = jobs; }
    void SetMinItemsPerJob(uint32_t items) { config_.minItemsPerJob = items; }

    // The calls kept (the configuration's keptFrames), in order. The span
    // lasts until the next call is recorded or the records are cleared.
    std::span<const DeviceRecordEntry> Records() const;
    // Forgets the calls recorded so far.
    void ClearRecords();
    // Records of one kind, in order (of one frame when frame >= 0).
    template <class R>
    std::vector<R> Calls(int64_t frame = -1) const {
        std::vector<R> out;
        VisitStored([&](uint64_t at, uint32_t kind, const void* record) {
            if (kind == kDeviceRecordKind<R> && (frame < 0 || at == uint64_t(frame)))
                out.push_back(*static_cast<const R*>(record));
        });
        return out;
    }
    // The frame now being recorded: the number of EndFrame calls so far.
    uint64_t CurrentFrame() const { return frame_; }
    // Calls of the frame whose names begin with "Draw". The current and the
    // last finished frame are counted as they are recorded, so a host that
    // asks after every frame does not walk the frame's records again.
    uint64_t DrawCallCount(uint64_t frame) const;
    // One line per call of the frame, in order.
    std::string DumpFrame(uint64_t frame) const;
    void PrintFrame(uint64_t frame, std::FILE* out) const;
    // Calls answered as invalid so far (each also logged once).
    uint64_t InvalidCallCount() const { return invalidCalls_; }
    // Declares that the next `count` invalid calls are the test's intent:
    // they are counted but their error reports are taken out of the log, so
    // the test binaries' unexpected-error check passes. The device reports
    // an error when it is destroyed before that many happened.
    void ExpectInvalidCalls(uint32_t count) { expectedInvalidCalls_ += count; }
    // Bytes of a live texture or buffer (null for a stale handle).
    const std::vector<uint8_t>* TextureBytes(TextureHandle texture);
    // Bytes of mip level `mip` of a live texture (null for a stale handle or
    // a level it does not have); level 0 is TextureBytes.
    const std::vector<uint8_t>* TextureLevelBytes(TextureHandle texture, int32_t mip);
    const std::vector<uint8_t>* BufferBytes(BufferHandle buffer);
    uint32_t LiveResourceCount(DeviceResourceKind kind) const;

    // The overrides of every call. Each first refuses a null pointer the
    // call needs (an invalid call naming the argument); the Plain ones then
    // push their record here, the others go on to their Record_ form
    // written out in recording_device.cpp.
#define ORRERY_DC_OVERRIDE_Own(result, name, ...)                                      \
    result name(ORRERY_DC_PARAMS(__VA_ARGS__)) override {                              \
        [[maybe_unused]] const char* missing = nullptr;                                \
        ORRERY_DC_MAP(ORRERY_DC_REQUIRE, ORRERY_DC_NOTHING, __VA_ARGS__)               \
        if (missing != nullptr) {                                                      \
            ReportMissingArgument(#name, missing);                                     \
            return DeviceCall_RefusedAnswer<result>();                                 \
        }                                                                              \
        return Record_##name(ORRERY_DC_ARGS(__VA_ARGS__));                             \
    }                                                                                  \
    result Record_##name(ORRERY_DC_PARAMS(__VA_ARGS__));
#define ORRERY_DC_OVERRIDE_Answer(result, name, ...) ORRERY_DC_OVERRIDE_Own(result, name, __VA_ARGS__)
#define ORRERY_DC_OVERRIDE_Args(result, name, ...) ORRERY_DC_OVERRIDE_Own(result, name, __VA_ARGS__)
#define ORRERY_DC_OVERRIDE_ArgsResult(result, name, ...) ORRERY_DC_OVERRIDE_Own(result, name, __VA_ARGS__)
#define ORRERY_DC_OVERRIDE_Plain(result, name, ...)              \
    result name(ORRERY_DC_PARAMS(__VA_ARGS__)) override {        \
        Push(device_call::name{ORRERY_DC_ARGS(__VA_ARGS__)});    \
    }
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_OVERRIDE_##kind(result, name, __VA_ARGS__)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_OVERRIDE_Own
#undef ORRERY_DC_OVERRIDE_Answer
#undef ORRERY_DC_OVERRIDE_Args
#undef ORRERY_DC_OVERRIDE_ArgsResult
#undef ORRERY_DC_OVERRIDE_Plain

    // The rectangle of the last SetViewport ({0, 0, 0, 0} before any).
    RectInt Viewport() const { return viewport_; }
    // The rows of the last ReadSurfaceRegion, tightly packed.
    const std::vector<uint8_t>& LastRegionBytes() const { return regionBytes_; }
    // The name a live texture was given ("" without one, null for a stale handle).
    const std::string* TextureName(TextureHandle texture);
    // Stencil views created and not released.
    size_t LiveStencilViewCount() const { return stencilViews_.size(); }

    // The recording device's default stream word.
    static constexpr uint64_t kDefaultStream = 0x44454641554C54ull;
    // For tests: the status the request reports from now on (no call is
    // recorded); false for an unknown request.
    bool SetReadbackStatus(ReadbackDeviceHandle request, int32_t status);
    // What SetBuiltinTexture stored for index 0..23.
    struct BuiltinTextureRecord {
        uint32_t textureId = 0;
        int32_t dimension = 0;
    };
    BuiltinTextureRecord BuiltinTexture(int32_t index) const;
    // What the draw-state calls set.
    struct DrawState {
        float depthBias[2] = {0, 0};
        int32_t cullOverride = -1;
        int32_t viewMode = 0;
        uint8_t cubeFlag = 0;
        uint8_t drawFlag = 0;
    };
    const DrawState& GetDrawState() const { return draw_; }

protected:
    // Logs "<call>: invalid <kind> handle {index i, generation g}" (followed
    // by " in <field>" for a handle inside a request) once and counts the
    // call; returns false, the answer callers pass on.
    template <class Handle>
    bool Invalid(const char* call, Handle handle) {
        return ReportInvalid(call, Handle::kKind, handle.index, handle.generation);
    }
    bool ReportInvalid(const char* call, DeviceResourceKind kind, uint32_t index, uint32_t generation,
                       const char* field = nullptr);
    // Logs "<call>: null <argument>" and counts the call.
    void ReportMissingArgument(const char* call, const char* argument);
    // The texel copy of CopyTexture and CopyTextureLevel, between two levels.
    bool CopyTexels(TextureHandle source, int32_t sourceMip, const DeviceBox& box, TextureHandle destination,
                    int32_t destinationMip, int32_t x, int32_t y, int32_t z, const char* call);
    // Every recorded call passes here: a call out of order is logged and
    // counted as invalid, and still carried out; then the states the call
    // opens and closes change (`tookEffect` false: a begin that was refused
    // opens nothing).
    template <class R>
    void Push(R record, bool tookEffect = true) {
        constexpr DeviceCallOrder order = kDeviceCallOrder<R>;
        if (checksOrder_) CheckOrder(R::kName, order);
        if constexpr (std::string_view(R::kName).starts_with("Draw")) ++drawCalls_;
        Append(std::move(record));
        order_ = uint8_t(order_ & ~order.closes);
        if (tookEffect) order_ = uint8_t(order_ | order.opens);
    }
    // The records of one frame, each stored at its own size in the frame's
    // arena, beside the arrays the records point at: a draw takes a few
    // dozen bytes, not the size of the largest call's record. Emptying keeps
    // the blocks for the next frame and visits only the records that own
    // something (most own nothing: their arrays are placed in the arena).
    class FrameRecords {
    public:
        FrameRecords() = default;
        FrameRecords(FrameRecords&& other) noexcept = default;
        FrameRecords& operator=(FrameRecords&& other) noexcept = default;
        ~FrameRecords();
        // The record is moved into the arena (defined beside the record
        // storage, where every record kind is instantiated).
        template <class R>
        void emplace_back(uint64_t frame, R&& record);
        void clear();
        // Room for `bytes` bytes (8-aligned) until the frame is emptied.
        void* Allocate(size_t bytes);
        // visit(frame, kind, record) for each record in order, `kind` the
        // record's index in DeviceRecord.
        template <class Visit>
        void ForEachStored(Visit&& visit) const {
            if (arena_.empty()) return;
            uint64_t frame = 0;
            for (size_t b = 0; b <= arenaBlock_; ++b) {
                const std::byte* at = arena_[b].bytes.get();
                const std::byte* end = at + arena_[b].used;
                while (at < end) {
                    uint64_t header;
                    std::memcpy(&header, at, sizeof header);
                    const uint32_t kind = uint32_t(header & 0xFFFF);
                    if (kind == kFrameChunk)
                        std::memcpy(&frame, at + kChunkHeader, sizeof frame);
                    else if (kind != kArrayChunk)
                        visit(frame, kind, static_cast<const void*>(at + kChunkHeader));
                    at += header >> 16;
                }
            }
        }
        // A copy of a stored record, as readers of the records see it.
        static DeviceRecordEntry Entry(uint64_t frame, uint32_t kind, const void* record);

    private:
        // Each chunk begins with a word: its kind (a record's index, a frame
        // change, or an array's elements) in the low 16 bits, its size with
        // this word, a multiple of 8, above them.
        static constexpr size_t kChunkHeader = 8;
        static constexpr uint32_t kArrayChunk = 0xFFFF;
        static constexpr uint32_t kFrameChunk = 0xFFFE;
        // A chunk of `bytes` bytes after its word, in the block being filled.
        std::byte* Take(uint32_t kind, size_t bytes) {
            const size_t total = (kChunkHeader + bytes + 7) & ~size_t{7};
            if (arena_.empty() || arena_[arenaBlock_].size - arena_[arenaBlock_].used < total) NextBlock(total);
            ArenaBlock& block = arena_[arenaBlock_];
            std::byte* at = block.bytes.get() + block.used;
            const uint64_t header = uint64_t(kind) | (uint64_t(total) << 16);
            std::memcpy(at, &header, sizeof header);
            block.used += total;
            return at + kChunkHeader;
        }
        // Makes the block being filled one with room for `total` bytes.
        void NextBlock(size_t total);
        static constexpr size_t kArenaBlockBytes = size_t{64} << 10;
        struct ArenaBlock {
            std::unique_ptr<std::byte[]> bytes;
            size_t size = 0;
            size_t used = 0;  // 0 in every block after the one being filled
        };
        std::vector<ArenaBlock> arena_;
        size_t arenaBlock_ = 0;  // the block being filled
        uint64_t frame_ = ~uint64_t{0};  // of the last record, ~0 for none
        // The records that own something, destroyed when the frame is emptied.
        struct Owner {
            void* record;
            void (*destroy)(void*);
        };
        std::vector<Owner> owners_;
    };
    // The elements of an array argument, copied into the current frame's
    // arena for its record.
    template <class T>
    device_call::DeviceRecordArray<T> Place(const T* values, size_t count) {
        if (count == 0) return {};
        T* at = PlaceRoom<T>(count);
        std::memcpy(at, values, count * sizeof(T));
        return device_call::DeviceRecordArray<T>::Placed(at, count);
    }
    // A large argument, copied into the current frame's arena for its record.
    template <class T>
    device_call::DeviceRecordBox<T> Box(const T& value) {
        return device_call::DeviceRecordBox<T>::Placed(Place(&value, 1).data());
    }
    // Room for `count` elements in the current frame's arena, for a record
    // that writes its array in place (null for none).
    template <class T>
    T* PlaceRoom(size_t count) {
        static_assert(alignof(T) <= 8, "the arena places elements 8-aligned");
        return count != 0 ? static_cast<T*>(frameRecords_[currentFrameRecords_].Allocate(count * sizeof(T))) : nullptr;
    }
    // The records of each kept frame sit in their own buffer of a ring: the
    // oldest buffer, once its frame is dropped, is emptied and takes the next
    // frame's records, so its blocks are reused and no kept record moves.
    // Without dropped frames there is one buffer holding every frame.
    std::vector<FrameRecords> frameRecords_;
    size_t oldestFrameRecords_ = 0;   // ring index of the oldest kept frame
    size_t keptFrameRecords_ = 1;     // buffers in use, the current one last
    size_t currentFrameRecords_ = 0;  // ring index of the frame being recorded
    template <class Visit>
    void VisitStored(Visit&& visit) const {
        for (size_t i = 0; i < keptFrameRecords_; ++i)
            frameRecords_[(oldestFrameRecords_ + i) % frameRecords_.size()].ForEachStored(visit);
    }
    template <class Visit>
    void VisitRecords(Visit&& visit) const {
        VisitStored([&](uint64_t frame, uint32_t kind, const void* record) {
            visit(FrameRecords::Entry(frame, kind, record));
        });
    }
    // Records() of several blocks, joined when asked and until the next
    // record.
    mutable std::vector<DeviceRecordEntry> joinedRecords_;
    mutable bool joinedRecordsStale_ = true;
    // Draw calls of the frame being recorded and of the one before it.
    uint64_t drawCalls_ = 0;
    uint64_t previousDrawCalls_ = 0;
    // Stores one record of the current frame (one overload per recorded call,
    // defined beside the record storage).
#define ORRERY_DC_APPEND_Own(name) void Append(device_call::name&& record);
#define ORRERY_DC_APPEND_Plain(name) void Append(device_call::name&& record);
#define ORRERY_DC_APPEND_Args(name) void Append(device_call::name&& record);
#define ORRERY_DC_APPEND_ArgsResult(name) void Append(device_call::name&& record);
#define ORRERY_DC_APPEND_Answer(name)
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_APPEND_##kind(name)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_APPEND_Own
#undef ORRERY_DC_APPEND_Plain
#undef ORRERY_DC_APPEND_Args
#undef ORRERY_DC_APPEND_ArgsResult
#undef ORRERY_DC_APPEND_Answer
    void CheckOrder(const char* call, DeviceCallOrder order);
    // A colour clear (mask bit 0) sets every pixel of the bound colour
    // targets' textures to the colour, in slice `slice` (-1: all), so a
    // readback of a cleared target answers its clear colour. Block-coded
    // targets and the display keep no pixels to set.
    void FillBoundColors(uint32_t mask, const float* color, int32_t slice);
    // Counts an invalid call and logs its message (an expected one inside a
    // capture of its own).
    void FileInvalid(const std::string& message);
    uint32_t expectedInvalidCalls_ = 0;
    bool IsOpen(uint8_t state) const { return (order_ & state) != 0; }
    // Off only in a device made to show that the order checks are needed.
    bool checksOrder_ = true;
    // What is open now: kDeviceOrder* bits.
    uint8_t order_ = 0;

    // A texture's first level: width x height x (depth * slices) units of
    // the format's block bytes, row after row, slice after slice. A unit is
    // one pixel, or one block of blockWidth x blockHeight pixels of a
    // block-coded format (width and height then count blocks).
    struct Texels {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        int32_t bytesPerPixel = 0;  // of one unit
        int32_t blockWidth = 1;
        int32_t blockHeight = 1;
    };
    struct Texture {
        DeviceTextureDesc desc;
        Texels texels;  // of the first level, which `bytes` holds
        DeviceSamplerDesc sampler;
        std::vector<uint8_t> bytes;
        std::string name;
        // The levels below the first, from level 1 on.
        std::vector<Texels> lowerTexels;
        std::vector<std::vector<uint8_t>> lowerBytes;
    };
    // One mip level of a texture: its extent and its bytes; null texels
    // when the texture has no such level.
    struct Level {
        const Texels* texels = nullptr;
        std::vector<uint8_t>* bytes = nullptr;
    };
    static Level LevelOf(Texture& texture, int32_t mip);
    struct Surface {
        RenderTextureDesc desc;
        uint32_t format = 0;
    };
    struct Buffer {
        uint32_t usage = 0;
        std::vector<uint8_t> bytes;
    };
    struct Readback {
        int32_t status = kReadbackInFlight;
        uint64_t size = 0;
        uint8_t* destination = nullptr;
        std::vector<uint8_t> source;  // the bytes the copy delivers
    };
    struct Fence {
        uint64_t serial = 0;
    };
    void Deliver(Readback& readback);
    // A zeroed buffer of the size (a null handle, reported under the call's
    // name, for a size the device refuses).
    BufferHandle AddBuffer(uint64_t size, uint32_t usage, const char* call);

    DeviceResourceTable<TextureHandle, Texture> textures_;
    DeviceResourceTable<RenderSurfaceHandle, Surface> surfaces_;
    DeviceResourceTable<BufferHandle, Buffer> buffers_;
    DeviceResourceTable<SamplerHandle, DeviceSamplerDesc> samplers_;
    DeviceResourceTable<ReadbackDeviceHandle, Readback> readbacks_;
    DeviceResourceTable<FenceHandle, Fence> fences_;
    struct StateObject {
        DeviceStateKind kind = DeviceStateKind::kBlend;
        std::vector<uint8_t> bytes;
    };
    DeviceResourceTable<StateObjectHandle, StateObject> stateObjects_;
    struct VertexInput {
        uint32_t channels[kPipelineChannelCount] = {};
        uint32_t mask = 0;
    };
    DeviceResourceTable<VertexInputHandle, VertexInput> vertexInputs_;
    // Stencil states by their 12 bytes: the same bytes answer the same object.
    std::vector<std::pair<std::array<uint8_t, 12>, StateObjectHandle>> stencilStates_;
    // Vertex formats by their request {layout key, channels, defaulted
    // channels, kind}: the same request answers the same format, numbered
    // from 1 in order of first request.
    std::vector<std::array<uint32_t, 4>> vertexFormats_;
    GlobalConstantBlock globalConstants_{};
    std::vector<uint8_t> dynamicVertices_;
    std::vector<uint16_t> dynamicIndices_;
    bool dynamicOpen_ = false;
    RectInt viewport_{0, 0, 0, 0};
    DeviceSurfaceRecord defaultColor_{};
    DeviceSurfaceRecord defaultDepth_{};
    std::vector<uint8_t> regionBytes_;
    struct StencilView {
        EngineTextureId textureId;
        TextureHandle depth;
    };
    std::vector<StencilView> stencilViews_;
    std::vector<std::pair<DeviceFrameCallback, void*>> frameCallbacks_;
    std::vector<uint8_t> transientVertices_;
    RenderTargetSetup bound_{};
    device_call::SetRenderTargets boundHandles_{};
    void Unbind(TextureHandle texture, RenderSurfaceHandle surface);
    uint64_t frame_ = 0;
    uint64_t invalidCalls_ = 0;
    uint64_t submittedSerial_ = 0;  // fences inserted so far
    uint64_t completedSerial_ = 0;  // fences up to this one have passed
    uint64_t serialAtLastEndFrame_ = 0;
    // What the pass and clear calls set.
    struct PassState {
        bool toggle = false;
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float eyeMatrices[2][3][16] = {};  // kinds 0, 1, 4
        bool scissorEnabled = false;
        DeviceViewport scissor{};
        std::vector<uint8_t> dynamicVertices;
        BuiltinTextureRecord builtinTextures[24];
    };
    PassState pass_;
    DrawState draw_;
    // The first int setting and the states of objects scripts handed over.
    int32_t intSetting_ = 0;
    std::vector<std::pair<uint64_t, int32_t>> objectStates_;

private:
    RecordingDeviceConfig config_;
};

}  // namespace orrery
