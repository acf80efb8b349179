// The recording device's pass and clear state: the calls record as every
// call does and keep what the getters answer.
#include <algorithm>
#include <cstring>

#include "gfx/device/recording_device.h"
#include "services/jobs/job_queue.h"
#include "math/projection_services.h"

namespace orrery {

namespace {

constexpr int32_t kEyeMatrixCombined = 3;  // read only: projection x view
// Any kind other than 0 and 1, negative ones included, goes to slot 2, so the result is a valid
// index for every input. The combined kind has no slot and must be handled before this is called
// to read.
int32_t EyeMatrixSlot(int32_t kind) { return kind == 0 ? 0 : kind == 1 ? 1 : 2; }
// Every nonzero eye shares index 1, so an odd value cannot index outside the two eyes.
int32_t EyeIndex(int32_t eye) { return eye == 0 ? 0 : 1; }

}  // namespace

// Answers from stored state and pushes nothing, so reading the toggle leaves no trace in the
// records.
bool RecordingGraphicsDevice::Record_GetStateToggle() { return pass_.toggle; }
void RecordingGraphicsDevice::Record_SetStateToggle(bool value) {
    Push(device_call::SetStateToggle{value});
    pass_.toggle = value;
}
// The stereo answers come from the device's configuration; no pass call here changes them.
int32_t RecordingGraphicsDevice::Record_GetStereoMode() { return config_.stereoMode; }
int32_t RecordingGraphicsDevice::Record_GetStereoKind() { return config_.stereoKind; }

// The record keeps `eye` and `kind` as passed, while the stored state uses the folded indices.
// `matrix16` must point to sixteen floats, as it is copied twice without a check here.
void RecordingGraphicsDevice::Record_SetEyeMatrix(int32_t eye, int32_t kind, const float* matrix16) {
    device_call::SetEyeMatrix r;
    r.eye = eye;
    r.kind = kind;
    std::memcpy(r.matrix, matrix16, sizeof r.matrix);
    std::memcpy(pass_.eyeMatrices[EyeIndex(eye)][EyeMatrixSlot(kind)], matrix16, sizeof r.matrix);
    Push(r);
}
void RecordingGraphicsDevice::Record_GetEyeMatrix(int32_t eye, int32_t kind, float* out16) {
    const auto& matrices = pass_.eyeMatrices[EyeIndex(eye)];
    // The product is formed on each read, so it follows whichever of the two matrices was set last
    // and needs no refresh in the setter.
    if (kind == kEyeMatrixCombined)
        Matrix4x4_Multiply(matrices[0], matrices[1], out16);
    else
        std::memcpy(out16, matrices[EyeMatrixSlot(kind)], 64);
}
// Copies 64 bytes, sixteen floats, into the caller's array; later changes to the state do not
// reach it.
void RecordingGraphicsDevice::Record_GetWorldMatrix(float* out16) { std::memcpy(out16, pass_.world, 64); }
void RecordingGraphicsDevice::Record_GetViewMatrix(float* out16) { std::memcpy(out16, pass_.view, 64); }
void RecordingGraphicsDevice::Record_GetProjectionMatrix(float* out16) { std::memcpy(out16, pass_.projection, 64); }

DeviceViewport RecordingGraphicsDevice::Record_GetViewport() {
    return {viewport_.x, viewport_.y, viewport_.width, viewport_.height};
}
// Setting a rectangle also switches the scissor on; there is no separate enable call here.
void RecordingGraphicsDevice::Record_SetScissorRect(const DeviceViewport& rect) {
    Push(device_call::SetScissorRect{rect});
    pass_.scissorEnabled = true;
    pass_.scissor = rect;
}
void RecordingGraphicsDevice::Record_DisableScissor() {
    Push(device_call::DisableScissor{});
    // The rectangle is kept, so Record_GetScissorRect still answers the last one set while the
    // scissor is off.
    pass_.scissorEnabled = false;
}
bool RecordingGraphicsDevice::Record_IsScissorEnabled() { return pass_.scissorEnabled; }
DeviceViewport RecordingGraphicsDevice::Record_GetScissorRect() { return pass_.scissor; }
bool RecordingGraphicsDevice::Record_NeedsTargetRebind() { return config_.needsTargetRebind; }

void RecordingGraphicsDevice::Record_ClearAll(uint32_t flags, const float* color4, float depth, uint32_t stencil,
                                       int32_t slice) {
    device_call::ClearAll r;
    r.flags = flags;
    // A null colour is allowed: the record then keeps its default colour, and the null goes on to
    // FillBoundColors as it is.
    if (color4 != nullptr) std::memcpy(r.color, color4, sizeof r.color);
    r.depth = depth;
    r.stencil = stencil;
    r.slice = slice;
    Push(r);
    // Only colour contents are filled; the depth and stencil values live on in the record alone.
    FillBoundColors(flags, color4, slice);
}
void RecordingGraphicsDevice::Record_ClearSlice(uint32_t flags, const float* color4, int32_t count, int32_t slice,
                                         float depth, uint32_t stencil) {
    device_call::ClearSlice r;
    r.flags = flags;
    if (color4 != nullptr) std::memcpy(r.color, color4, sizeof r.color);
    r.count = count;
    r.slice = slice;
    r.depth = depth;
    r.stencil = stencil;
    Push(r);
    FillBoundColors(flags, color4, slice);
}
// The property data is ignored and only its count recorded, so the pointer is not read and may be
// anything.
void RecordingGraphicsDevice::Record_SetShaderProperties(const void*, uint32_t count) {
    Push(device_call::SetShaderProperties{count});
}

void RecordingGraphicsDevice::Record_ImmColor4(float r, float g, float b, float a) {
    Push(device_call::ImmColor4{{r, g, b, a}});
}
void RecordingGraphicsDevice::Record_ImmTexCoord3(int32_t unit, float u, float v, float w) {
    Push(device_call::ImmTexCoord3{unit, {u, v, w}});
}
void RecordingGraphicsDevice::Record_ImmVertex3(float x, float y, float z) {
    Push(device_call::ImmVertex3{{x, y, z}});
}
bool RecordingGraphicsDevice::Record_ImmEnd() {
    // Read before the push, so the answer describes the state the call found: true only if an
    // immediate batch was open.
    const bool drawn = IsOpen(kDeviceOrderImmediate);
    Push(device_call::ImmEnd{});
    return drawn;
}

void* RecordingGraphicsDevice::Record_LockDynamicVertices(uint32_t stride, uint32_t count) {
    constexpr uint64_t kMaxDynamicBytes = 1u << 20;
    // The product is taken in 64 bits: 65536 * 65536 would wrap to 0 in 32 bits. A stride of 12
    // with 3 vertices gives 36 bytes; zero bytes and more than 1 MiB are refused.
    const uint64_t bytes = uint64_t(stride) * count;
    const bool refused = config_.refuseVertexLocks > 0 || bytes == 0 || bytes > kMaxDynamicBytes;
    // Counts down after the decision, so a setting of 2 refuses exactly the next two locks. A lock
    // that would have failed on its size uses up one as well.
    if (config_.refuseVertexLocks > 0) --config_.refuseVertexLocks;
    Push(device_call::LockDynamicVertices{stride, count, !refused}, !refused);
    if (refused) return nullptr;
    // Zero-filled, so bytes from an earlier lock cannot show through. The returned pointer holds
    // until the next successful lock, which may move the storage.
    pass_.dynamicVertices.assign(bytes, 0);
    return pass_.dynamicVertices.data();
}
void RecordingGraphicsDevice::Record_UnlockDynamicVertices(uint32_t written) {
    device_call::UnlockDynamicVertices r;
    r.written = written;
    // The whole locked range is kept, not just the `written` part. Without an open lock the record
    // carries no bytes, so old vertices are not recorded again.
    if (IsOpen(kDeviceOrderLock)) r.bytes = Place(pass_.dynamicVertices.data(), pass_.dynamicVertices.size());
    Push(std::move(r));
}
void RecordingGraphicsDevice::Record_SetBuiltinTexture(int32_t index, EngineTextureId textureId, int32_t dimension) {
    Push(device_call::SetBuiltinTexture{index, textureId, dimension});
    // An index outside 0 to 23 is still recorded but changes no state; BuiltinTexture answers a
    // default record for it.
    if (index >= 0 && index < 24) pass_.builtinTextures[index] = {textureId.value, dimension};
}
RecordingGraphicsDevice::BuiltinTextureRecord RecordingGraphicsDevice::BuiltinTexture(int32_t index) const {
    return index >= 0 && index < 24 ? pass_.builtinTextures[index] : BuiltinTextureRecord{};
}

bool RecordingGraphicsDevice::Record_BeginRenderPass(const DeviceRenderPassDesc& pass) {
    device_call::BeginRenderPass r;
    r.width = pass.width;
    r.height = pass.height;
    // The count is checked before it becomes a size_t, where a negative one would turn huge. A
    // null array or a count of zero or less leaves the list empty, which makes the pass fail to
    // begin below.
    if (pass.attachments != nullptr && pass.attachmentCount > 0)
        r.attachments = Place(pass.attachments, size_t(pass.attachmentCount));
    if (pass.subpasses != nullptr && pass.subpassCount > 0)
        r.subpasses = Place(pass.subpasses, size_t(pass.subpassCount));
    // One pass at a time, and never one without attachments.
    const bool began = !IsOpen(kDeviceOrderPass) && !r.attachments.empty();
    // Stored before the record is moved away; the local copy is what gets returned. A refused
    // begin is recorded too, with `began` false.
    r.began = began;
    Push(std::move(r), began);
    return began;
}
bool RecordingGraphicsDevice::Record_IsRenderPassActive() { return IsOpen(kDeviceOrderPass); }

// Copies the surface's texture into its resolve texture. A null handle on either side ends the
// call quietly, while a non-null handle that finds no texture is reported as invalid. The call is
// recorded in all these cases.
void RecordingGraphicsDevice::Record_ResolveSurface(const DeviceSurfaceRecord& surface, uint32_t flags) {
    Push(device_call::ResolveSurface{surface.nativeHandle, surface.surfaceHandle, flags});
    if (surface.nativeHandle.IsNull()) return;
    const Texture* from = textures_.Find(surface.nativeHandle);
    if (from == nullptr) {
        Invalid("ResolveSurface", surface.nativeHandle);
        return;
    }
    if (surface.resolveTexture.IsNull()) return;
    Texture* to = textures_.Find(surface.resolveTexture);
    if (to == nullptr) {
        Invalid("ResolveSurface", surface.resolveTexture);
        return;
    }
    // Samples are not kept apart: the surface's bytes are the resolved ones.
    const size_t n = std::min(from->bytes.size(), to->bytes.size());
    std::copy_n(from->bytes.begin(), n, to->bytes.begin());
}

// --- Draw state of shadow maps and parallel passes.

void RecordingGraphicsDevice::Record_SetDepthBias(float constant, float slopeScaled) {
    Push(device_call::SetDepthBias{constant, slopeScaled});
    draw_.depthBias[0] = constant;
    draw_.depthBias[1] = slopeScaled;
}
void RecordingGraphicsDevice::Record_SetCullOverride(int32_t mode) {
    Push(device_call::SetCullOverride{mode});
    draw_.cullOverride = mode;
}
int32_t RecordingGraphicsDevice::Record_GetViewMode() { return draw_.viewMode; }
void RecordingGraphicsDevice::Record_SetViewMode(int32_t mode) {
    Push(device_call::SetViewMode{mode});
    draw_.viewMode = mode;
}
uint8_t RecordingGraphicsDevice::Record_GetCubeFlag() { return draw_.cubeFlag; }
void RecordingGraphicsDevice::Record_SetCubeFlag(uint8_t value) {
    Push(device_call::SetCubeFlag{value});
    draw_.cubeFlag = value;
}
uint8_t RecordingGraphicsDevice::Record_GetDrawFlag() { return draw_.drawFlag; }
void RecordingGraphicsDevice::Record_SetDrawFlag(uint8_t value) {
    Push(device_call::SetDrawFlag{value});
    draw_.drawFlag = value;
}
bool RecordingGraphicsDevice::Record_UsesPerDrawData() { return config_.perDrawData; }

// Gives one job per full `minItemsPerJob` items, between 1 and the configured maximum. With a
// minimum of 30 and a maximum of 2, 100 items want 3 jobs and get 2, and 10 items get 1. `sizing`
// is recorded but does not affect the result.
int32_t RecordingGraphicsDevice::Record_GetJobCount(uint32_t itemCount, uint32_t sizing) {
    // A configured minimum of 0 counts as 1, which avoids dividing by zero.
    // Record_GetJobMinimumItems applies the same floor, so the two answers agree.
    const uint32_t perJob = std::max<uint32_t>(config_.minItemsPerJob, 1);
    const uint32_t wanted = std::max<uint32_t>(itemCount / perJob, 1);
    const auto result =
        static_cast<int32_t>(std::min<uint32_t>(wanted, uint32_t(std::max(config_.maxRenderJobs, 1))));
    Push(device_call::GetJobCount{itemCount, sizing, result});
    return result;
}
uint32_t RecordingGraphicsDevice::Record_GetJobMinimumItems() {
    return std::max<uint32_t>(config_.minItemsPerJob, 1);
}

void RecordingGraphicsDevice::Record_QueueRenderCallback(RenderEventCallback callback, int32_t eventId, void* data,
                                                         int32_t dataSize) {
    // An empty payload is accepted with or without a pointer; any other size needs a non-null
    // pointer and must be within the limit. A refused call is recorded, but its callback does not
    // run.
    const bool accepted = dataSize >= 0 && static_cast<uint32_t>(dataSize) <= kDeviceCallbackPayloadMax &&
                          (dataSize == 0 || data != nullptr);
    device_call::QueueRenderCallback record{reinterpret_cast<uint64_t>(callback), eventId,
                                            reinterpret_cast<uint64_t>(data), dataSize, {}, accepted};
    if (accepted && dataSize != 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        record.payload.assign(bytes, bytes + dataSize);
    }
    // The callback gets the device's copy, not the record's, so what the
    // render side does to it cannot change what was recorded.
    std::vector<uint8_t> copy = record.payload;
    Push(std::move(record));
    // Runs at once on the calling thread. With a size of 0 the callback gets the caller's own
    // pointer; otherwise the copy, which is gone when this method returns, so the callback must
    // not keep it.
    if (accepted) callback(eventId, dataSize == 0 ? data : copy.data());
}

// Runs the jobs one after another on the calling thread, in index order, once the dependency has
// finished. With no callback or no job list the call is still recorded and still waits. Null
// entries are skipped.
void RecordingGraphicsDevice::Record_RunRenderJobs(int32_t jobCount, RenderJobCallback callback,
                                            RenderJobRecord* const* jobs, void* userData,
                                            const JobFence* dependency) {
    Push(device_call::RunRenderJobs{jobCount, reinterpret_cast<uint64_t>(userData)});
    if (dependency != nullptr && dependency->job != nullptr)
        JobFence_Wait(JobSystem_Global(), *dependency, 1);
    if (callback == nullptr || jobs == nullptr) return;
    for (int32_t j = 0; j < jobCount; ++j) {
        if (jobs[j] == nullptr) continue;
        // Set before the callback runs, so the job can issue its own calls through this device.
        jobs[j]->deviceContext = this;
        callback(jobs[j], userData);
    }
}

}  // namespace orrery
