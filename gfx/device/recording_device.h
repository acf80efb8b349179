// In-memory graphics device that records every call in order. Textures and
// render surfaces are byte buffers and descriptors, GPU buffers are bytes;
// nothing is rasterised. Each call is kept as a typed record (device_records.h)
// tagged with its frame; tests ask for the records of one kind
// (Calls<device_call::Clear>()) and a person reads a frame through DumpFrame.
// What the device answers (capabilities, eye rectangles, readiness, the
// granted render-surface format, when readbacks finish) is set through
// `config`. Configuration queries (GetCapabilities, GetReadbackStatus) are
// answers, not calls, and are not recorded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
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
};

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
    RecordingGraphicsDevice();
    RecordingDeviceConfig config;
    // Every call so far, in order.
    std::vector<DeviceRecordEntry> records;

    // Records of one kind, in order (of one frame when frame >= 0).
    template <class R>
    std::vector<R> Calls(int64_t frame = -1) const {
        std::vector<R> out;
        for (const DeviceRecordEntry& e : records)
            if (const R* r = std::get_if<R>(&e.call); r && (frame < 0 || e.frame == uint64_t(frame)))
                out.push_back(*r);
        return out;
    }
    // The frame now being recorded: the number of EndFrame calls so far.
    uint64_t CurrentFrame() const { return frame_; }
    // One line per call of the frame, in order.
    std::string DumpFrame(uint64_t frame) const;
    void PrintFrame(uint64_t frame, std::FILE* out) const;
    // Calls answered as invalid so far (each also logged once).
    uint64_t InvalidCallCount() const { return invalidCalls_; }
    // Bytes of a live texture or buffer (null for a stale handle).
    const std::vector<uint8_t>* TextureBytes(TextureHandle texture);
    const std::vector<uint8_t>* BufferBytes(BufferHandle buffer);
    uint32_t LiveResourceCount(DeviceResourceKind kind) const;

    DeviceCapabilities GetCapabilities() override;
    uint32_t CapabilityBits() override { return config.capabilities.capabilityBits; }
    DeviceRect GetEyeRect(int32_t eye) override;
    bool WantsSecondStereoValue() override;
    bool IsReadyToRender() override;
    void BeginFrame() override;
    void EndFrame() override;
    void WaitIdle() override;
    void FlushCommands() override;
    void HandleNotReady() override;
    void CompleteDraw(int32_t mode) override;
    void PresentFrame() override;

    void AdjustProjection(float* matrix16) override;
    void RegisterConstantBlock(uint64_t id, uint32_t size) override;
    void SetStereoConstant(uint32_t slot, const void* data, uint32_t size) override;
    void RegisterStereoConstant(uint32_t size) override;
    void SetStereoTarget(int32_t target) override;
    void SetStateByte(uint8_t value) override;
    void SetProjectionMatrix(const float* matrix16) override;
    void SetWorldMatrix(const float* matrix16, uint8_t matrixKind) override;
    void SetViewMatrix(const float* matrix16) override;
    void SetCustomObjectMatrices(const float* matrices48) override;
    void UpdateConstantBlock(uint64_t id, const void* data, uint32_t size) override;
    // The rectangle of the last SetViewport ({0, 0, 0, 0} before any).
    RectInt Viewport() const { return viewport_; }
    void ReleaseHandle(uint64_t handle) override;
    void SetBuiltinCameraConstants(const BuiltinCameraConstants& constants) override;
    void SetStereoMatrix(int32_t eye, int32_t kind, const float* matrix16) override;
    void SetSinglePassStereo(int32_t mode, uint32_t flags) override;
    void SetLinearOutput(bool linear) override;
    GlobalConstantBlock* GetGlobalConstantBlock() override;
    void ApplyPropertySheet(const PropertySheet& sheet) override;
    void SetItemTransform(const float* matrix16, uint8_t transformByte) override;
    void BindInstancingTexture(int32_t textureId) override;
    void SetMaterialPropertySheet(const PropertySheet& sheet) override;
    bool EnableGlobalKeyword(int32_t slot) override;
    bool SubmitInstanced(const InstancedSubmissionRecord& record, const InstancedItemRows* items,
                         const SharedVertexData* const* meshes) override;
    uint32_t GetVertexFormat(uint32_t layoutKey, uint32_t channelMask, uint32_t defaultedMask,
                             int32_t kind) override;
    bool BeginDynamicGeometry(uint32_t format, uint32_t vertexCount, uint32_t vertexStride, int32_t kind,
                              uint32_t indexCount, void** vertices, uint16_t** indices) override;
    void EndDynamicGeometry(uint32_t vertexCount, uint32_t indexCount) override;
    void DrawDynamicGeometry(uint32_t format) override;
    bool DrawDynamicRanges(uint32_t format, const DrawRange* ranges, uint32_t rangeCount) override;
    void ImmediateBegin(int32_t mode) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateEnd() override;
    bool BoundsCanCast(const float bounds[6]) override;
    DeviceSurfaceRecord* GetCurrentColorSurface() override;
    DeviceSurfaceRecord* GetCurrentDepthSurface() override;

    TextureHandle CreateTexture(const DeviceTextureDesc& desc) override;
    bool ValidateTextureDesc(const DeviceTextureDesc& desc, char* message, uint32_t size) override;
    bool UpdateTexture(TextureHandle texture, const DeviceBox& box, const void* data, uint64_t size) override;
    bool DestroyTexture(TextureHandle texture) override;
    bool GenerateMips(TextureHandle texture) override;
    bool SetTextureSamplerState(TextureHandle texture, const DeviceSamplerDesc& desc) override;
    bool BindTexture(uint32_t unit, TextureHandle texture, SamplerHandle sampler) override;
    SamplerHandle CreateSampler(const DeviceSamplerDesc& desc) override;
    bool DestroySampler(SamplerHandle sampler) override;
    BufferHandle CreateBuffer(uint64_t size, uint32_t usage) override;
    bool UpdateBuffer(BufferHandle buffer, uint64_t offset, const void* data, uint64_t size) override;
    bool DestroyBuffer(BufferHandle buffer) override;

    RenderSurfaceHandle CreateRenderSurface(const RenderTextureDesc& desc, uint32_t* grantedFormat) override;
    bool DestroyRenderSurface(RenderSurfaceHandle surface) override;
    bool SetRenderTargets(const RenderTargetSetup& setup) override;
    DeviceSurfaceRecord* GetDefaultColorSurface() override;
    DeviceSurfaceRecord* GetDefaultDepthSurface() override;
    int32_t GetColorTargetCount() override;
    const DeviceSurfaceRecord* GetColorTarget(int32_t index) override;
    const DeviceSurfaceRecord* GetDepthTarget() override;
    void SetViewport(const DeviceViewport& viewport) override;
    void SetEyeViewport(int32_t eye, const DeviceViewport& viewport) override;
    void SetStereoAuxValue(bool value) override;
    bool ReadSurfaceRegion(const DeviceSurfaceRecord& color, const DeviceSurfaceRecord* depth, int32_t x,
                           int32_t y, int32_t width, int32_t height) override;
    // The rows of the last ReadSurfaceRegion, tightly packed.
    const std::vector<uint8_t>& LastRegionBytes() const { return regionBytes_; }
    void Clear(uint32_t mask, const float* color4, float depth, uint32_t stencil) override;
    bool CreateStencilView(uint32_t textureId, const DeviceSurfaceRecord& depth,
                           int32_t stencilFormat) override;
    void ReleaseStencilView(uint32_t textureId, const DeviceSurfaceRecord& depth) override;
    bool ResolveColor(const DeviceSurfaceRecord& source, const DeviceSurfaceRecord& destination) override;
    bool ResolveDepth(const DeviceSurfaceRecord* source, const DeviceSurfaceRecord& destination) override;
    uint64_t QuerySurface(const DeviceSurfaceRecord& surface) override;
    bool SetTextureName(TextureHandle texture, const char* name) override;
    bool SetColorSurfaceOption(const DeviceSurfaceRecord& color, bool value) override;
    bool SetDepthSurfaceOption(const DeviceSurfaceRecord& depth, bool value) override;
    bool ColorSurfaceRectOp(const DeviceSurfaceRecord& color, const int32_t* values4) override;
    bool DepthSurfaceRectOp(const DeviceSurfaceRecord& depth, int32_t part, const int32_t* values4) override;
    uint64_t SurfaceRequest(const DeviceSurfaceRecord& surface) override;
    // The name a live texture was given ("" without one, null for a stale handle).
    const std::string* TextureName(TextureHandle texture);
    // Stencil views created and not released.
    size_t LiveStencilViewCount() const { return stencilViews_.size(); }
    bool CopyCubeFaces(RenderSurfaceHandle source, int32_t mip, int32_t size, uint32_t flags) override;
    void RenderCapturePass(int32_t passCode) override;
    bool Draw(const DeviceDrawDesc& draw) override;

    uint64_t GetDefaultStream() override;
    BufferHandle CreateVertexStreams(const DeviceStreamSet& streams, const VertexStreamDesc& desc,
                                     const void* data, uint64_t bytes, uint32_t usage,
                                     uint32_t flags) override;
    bool DrawStreams(const DeviceStreamSet& streams, const DrawRange* ranges, uint32_t rangeCount,
                     uint32_t layout) override;
    bool DrawStreamsIndirect(const DeviceStreamSet& streams, BufferHandle arguments, uint64_t offset,
                             bool indexed, uint32_t layout) override;
    // The recording device's default stream word.
    static constexpr uint64_t kDefaultStream = 0x44454641554C54ull;

    bool CopyTexture(TextureHandle source, const DeviceBox& box, TextureHandle destination, int32_t x,
                     int32_t y, int32_t z) override;
    // Level 0 is copied; the recording device keeps no other levels, so
    // copies between other levels are recorded and answered as done.
    bool CopyTextureLevel(TextureHandle source, int32_t sourceElement, int32_t sourceMip,
                          const DeviceBox& box, TextureHandle destination, int32_t destinationElement,
                          int32_t destinationMip, int32_t x, int32_t y, int32_t z) override;
    bool CopyBuffer(BufferHandle source, uint64_t sourceOffset, BufferHandle destination,
                    uint64_t destinationOffset, uint64_t size) override;
    bool CopyTextureToBuffer(TextureHandle source, const DeviceBox& box, BufferHandle destination,
                             uint64_t offset) override;

    ReadbackDeviceHandle CreateReadback(uint64_t size) override;
    bool ReadbackBuffer(ReadbackDeviceHandle request, BufferHandle buffer, uint64_t offset, uint64_t count,
                        void* destination) override;
    bool ReadbackTexture(ReadbackDeviceHandle request, TextureHandle texture, const ReadbackRegion& region,
                         void* destination) override;
    void PollReadback(ReadbackDeviceHandle request, bool wait) override;
    int32_t GetReadbackStatus(ReadbackDeviceHandle request) override;
    bool ReleaseReadback(ReadbackDeviceHandle request) override;
    // For tests: the status the request reports from now on (no call is
    // recorded); false for an unknown request.
    bool SetReadbackStatus(ReadbackDeviceHandle request, int32_t status);

    FenceHandle InsertFence() override;
    bool IsFencePassed(FenceHandle fence) override;
    bool WaitForFence(FenceHandle fence) override;
    bool DestroyFence(FenceHandle fence) override;
    // This device has no thread of its own: an accepted callback runs at once,
    // which keeps the order and runs it before any later WaitIdle.
    bool DrawBuffers(const DeviceBufferBinding& vertices, uint32_t stride, const DeviceBufferBinding& indices,
                     const void* extra, uint32_t indexSize, const DrawRange* ranges, uint32_t rangeCount,
                     uint32_t layout) override;
    void AnnotateEvent(uint32_t eventId) override;
    void ApplyStateObject(uint64_t stateId, int32_t mode) override;
    uint64_t CreateStencilState(const uint8_t bytes[12]) override;
    void SetDrawRecordData(const void* data) override;
    bool EnqueueCallback(DeviceDeferredCallback callback, const void* payload, uint32_t size) override;
    // Phase 0 runs from BeginFrame, after its record.
    bool AddFrameCallback(DeviceFrameCallback callback, void* context) override;
    bool RemoveFrameCallback(DeviceFrameCallback callback, void* context) override;
    // Object ids count from 1 per device; pipeline creation waits for its
    // dependency at once and answers a fence that has already passed.
    uint64_t CreateVertexInput(const uint32_t (&channels)[kPipelineChannelCount], uint32_t mask) override;
    uint64_t CreateStateObject(DeviceStateKind kind, const void* bytes, uint32_t size) override;
    JobFence CreatePipelineState(const DevicePipelineRequest& request, JobFence dependency) override;
    void* BeginTransientVertices(uint32_t stride, uint32_t count) override;
    void CommitTransientVertices() override;

    bool GetStateToggle() override;
    void SetStateToggle(bool value) override;
    int32_t GetStereoMode() override;
    int32_t GetStereoKind() override;
    int32_t GetStereoTargetMode() override;
    void SetStereoTargetMode(int32_t mode) override;
    void BeginStereoPass() override;
    void EndStereoPass() override;
    int32_t GetStereoEye() override;
    void SetStereoEye(int32_t eye) override;
    bool GetStereoAuxValue() override;
    void SetEyeMatrix(int32_t eye, int32_t kind, const float* matrix16) override;
    void GetEyeMatrix(int32_t eye, int32_t kind, float* out16) override;
    void GetWorldMatrix(float* out16) override;
    void GetViewMatrix(float* out16) override;
    void GetProjectionMatrix(float* out16) override;
    DeviceViewport GetViewport() override;
    void SetScissorRect(const DeviceViewport& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() override;
    DeviceViewport GetScissorRect() override;
    int32_t GetCurrentMip() override;
    int32_t GetCurrentSlice() override;
    bool NeedsTargetRebind() override;
    void ClearAll(uint32_t flags, const float* color4, float depth, uint32_t stencil, int32_t slice) override;
    void ClearSlice(uint32_t flags, const float* color4, int32_t count, int32_t slice, float depth,
                    uint32_t stencil) override;
    void BeforePassSetup() override;
    void SetShaderProperties(const void* sheet, uint32_t count) override;
    void ImmBegin(int32_t primitive, uint32_t programKey) override;
    void ImmColor4(float r, float g, float b, float a) override;
    void ImmTexCoord3(int32_t unit, float u, float v, float w) override;
    void ImmVertex3(float x, float y, float z) override;
    bool ImmEnd() override;
    void* LockDynamicVertices(uint32_t stride, uint32_t count) override;
    void UnlockDynamicVertices(uint32_t written) override;
    void DrawDynamicQuad(uint32_t programKey) override;
    void SetBuiltinTexture(int32_t index, uint32_t textureId, int32_t dimension) override;
    // What SetBuiltinTexture stored for index 0..23.
    struct BuiltinTextureRecord {
        uint32_t textureId = 0;
        int32_t dimension = 0;
    };
    BuiltinTextureRecord BuiltinTexture(int32_t index) const;
    bool BeginRenderPass(const DeviceRenderPassDesc& pass) override;
    void EndRenderPass() override;
    bool IsRenderPassActive() override;
    void ResolveSurface(const DeviceSurfaceRecord& surface, uint32_t flags) override;
    void SetDepthBias(float constant, float slopeScaled) override;
    void SetCullOverride(int32_t mode) override;
    int32_t GetViewMode() override;
    void SetViewMode(int32_t mode) override;
    uint8_t GetCubeFlag() override;
    void SetCubeFlag(uint8_t value) override;
    uint8_t GetDrawFlag() override;
    void SetDrawFlag(uint8_t value) override;
    void AnnounceDraws(uint32_t count) override;
    bool UsesPerDrawData() override;
    int32_t GetJobCount(uint32_t itemCount, uint32_t sizing) override;
    uint32_t GetJobMinimumItems() override;
    // The jobs run one after the other on the calling thread, so their calls
    // record in job order.
    void RunRenderJobs(int32_t jobCount, RenderJobCallback callback, RenderJobRecord* const* jobs,
                       void* userData, const JobFence* dependency) override;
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
    // Logs "<call>: invalid <kind> handle {index i, generation g}" once and
    // counts the call; returns false, the answer callers pass on.
    template <class Handle>
    bool Invalid(const char* call, Handle handle) {
        return ReportInvalid(call, Handle::kKind, handle.index, handle.generation);
    }
    bool ReportInvalid(const char* call, DeviceResourceKind kind, uint32_t index, uint32_t generation);
    // The texel copy of CopyTexture and CopyTextureLevel (level 0).
    bool CopyTexels(TextureHandle source, const DeviceBox& box, TextureHandle destination, int32_t x,
                    int32_t y, int32_t z, const char* call);
    template <class R>
    void Push(R record) {
        records.push_back({frame_, DeviceRecord(std::move(record))});
    }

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
        Texels texels;
        DeviceSamplerDesc sampler;
        std::vector<uint8_t> bytes;
        std::string name;
    };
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

    DeviceResourceTable<TextureHandle, Texture> textures_;
    DeviceResourceTable<RenderSurfaceHandle, Surface> surfaces_;
    DeviceResourceTable<BufferHandle, Buffer> buffers_;
    DeviceResourceTable<SamplerHandle, DeviceSamplerDesc> samplers_;
    DeviceResourceTable<ReadbackDeviceHandle, Readback> readbacks_;
    DeviceResourceTable<FenceHandle, Fence> fences_;
    GlobalConstantBlock globalConstants_{};
    std::vector<uint8_t> dynamicVertices_;
    std::vector<uint16_t> dynamicIndices_;
    bool dynamicOpen_ = false;
    RectInt viewport_{0, 0, 0, 0};
    DeviceSurfaceRecord defaultColor_{};
    DeviceSurfaceRecord defaultDepth_{};
    std::vector<uint8_t> regionBytes_;
    struct StencilView {
        uint32_t textureId;
        TextureHandle depth;
    };
    std::vector<StencilView> stencilViews_;
    std::vector<std::pair<DeviceFrameCallback, void*>> frameCallbacks_;
    uint64_t nextObjectId_ = 1;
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
        int32_t stereoTargetMode = 0;
        int32_t stereoEye = 0;
        bool stereoAux = false;
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float eyeMatrices[2][3][16] = {};  // kinds 0, 1, 4
        bool scissorEnabled = false;
        DeviceViewport scissor{};
        bool immediateOpen = false;
        std::vector<uint8_t> dynamicVertices;
        bool dynamicLocked = false;
        BuiltinTextureRecord builtinTextures[24];
        bool renderPassActive = false;
    };
    PassState pass_;
    DrawState draw_;
};

}  // namespace orrery
