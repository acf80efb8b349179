// One record per graphics-device call, as the recording device keeps them:
// each struct names its call (kName) and lists its fields (Fields), which is
// what the frame dump prints. Results the device gave (handles created,
// answers) are fields too.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_texture.h"

namespace orrery::device_call {

#define ORRERY_DEVICE_RECORD(name) static constexpr const char* kName = #name

struct BeginFrame {
    ORRERY_DEVICE_RECORD(BeginFrame);
    template <class F>
    void Fields(F&&) const {}
};
struct EndFrame {
    ORRERY_DEVICE_RECORD(EndFrame);
    template <class F>
    void Fields(F&&) const {}
};
struct IsReadyToRender {
    ORRERY_DEVICE_RECORD(IsReadyToRender);
    bool ready = false;
    template <class F>
    void Fields(F&& f) const {
        f("ready", ready);
    }
};
struct WaitIdle {
    ORRERY_DEVICE_RECORD(WaitIdle);
    template <class F>
    void Fields(F&&) const {}
};
struct GetEyeRect {
    ORRERY_DEVICE_RECORD(GetEyeRect);
    int32_t eye = 0;
    template <class F>
    void Fields(F&& f) const {
        f("eye", eye);
    }
};
struct WantsSecondStereoValue {
    ORRERY_DEVICE_RECORD(WantsSecondStereoValue);
    bool answer = false;
    template <class F>
    void Fields(F&& f) const {
        f("answer", answer);
    }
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
struct RegisterConstantBlock {
    ORRERY_DEVICE_RECORD(RegisterConstantBlock);
    uint64_t id = 0;
    uint32_t size = 0;
    template <class F>
    void Fields(F&& f) const {
        f("id", id);
        f("size", size);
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
struct RegisterStereoConstant {
    ORRERY_DEVICE_RECORD(RegisterStereoConstant);
    uint32_t size = 0;
    template <class F>
    void Fields(F&& f) const {
        f("size", size);
    }
};
struct SetStereoTarget {
    ORRERY_DEVICE_RECORD(SetStereoTarget);
    int32_t target = 0;
    template <class F>
    void Fields(F&& f) const {
        f("target", target);
    }
};
struct SetStateByte {
    ORRERY_DEVICE_RECORD(SetStateByte);
    uint8_t value = 0;
    template <class F>
    void Fields(F&& f) const {
        f("value", value);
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
struct BindInstancingTexture {
    ORRERY_DEVICE_RECORD(BindInstancingTexture);
    int32_t textureId = 0;
    template <class F>
    void Fields(F&& f) const {
        f("textureId", textureId);
    }
};
struct GetVertexFormat {
    ORRERY_DEVICE_RECORD(GetVertexFormat);
    uint32_t layoutKey = 0;
    uint32_t channelMask = 0;
    uint32_t defaultedMask = 0;
    int32_t kind = 0;
    uint32_t result = 0;
    template <class F>
    void Fields(F&& f) const {
        f("layoutKey", layoutKey);
        f("channelMask", channelMask);
        f("defaultedMask", defaultedMask);
        f("kind", kind);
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
// What was written between begin and end.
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
struct DrawDynamicGeometry {
    ORRERY_DEVICE_RECORD(DrawDynamicGeometry);
    uint32_t format = 0;
    template <class F>
    void Fields(F&& f) const {
        f("format", format);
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
struct ImmediateBegin {
    ORRERY_DEVICE_RECORD(ImmediateBegin);
    int32_t mode = 0;
    template <class F>
    void Fields(F&& f) const {
        f("mode", mode);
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
struct ImmediateEnd {
    ORRERY_DEVICE_RECORD(ImmediateEnd);
    template <class F>
    void Fields(F&&) const {}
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
struct ReleaseHandle {
    ORRERY_DEVICE_RECORD(ReleaseHandle);
    uint64_t handle = 0;
    template <class F>
    void Fields(F&& f) const {
        f("handle", handle);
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
struct DestroyTexture {
    ORRERY_DEVICE_RECORD(DestroyTexture);
    TextureHandle texture;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
    }
};
struct SetTextureSamplerState {
    ORRERY_DEVICE_RECORD(SetTextureSamplerState);
    TextureHandle texture;
    DeviceSamplerDesc desc;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
        f("sampler", desc);
    }
};
struct BindTexture {
    ORRERY_DEVICE_RECORD(BindTexture);
    uint32_t unit = 0;
    TextureHandle texture;
    SamplerHandle sampler;
    template <class F>
    void Fields(F&& f) const {
        f("unit", unit);
        f("texture", texture);
        f("sampler", sampler);
    }
};
struct CreateSampler {
    ORRERY_DEVICE_RECORD(CreateSampler);
    DeviceSamplerDesc desc;
    SamplerHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("sampler", desc);
        f("result", result);
    }
};
struct DestroySampler {
    ORRERY_DEVICE_RECORD(DestroySampler);
    SamplerHandle sampler;
    template <class F>
    void Fields(F&& f) const {
        f("sampler", sampler);
    }
};
struct CreateBuffer {
    ORRERY_DEVICE_RECORD(CreateBuffer);
    uint64_t size = 0;
    uint32_t usage = 0;
    BufferHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("size", size);
        f("usage", usage);
        f("result", result);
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
struct DestroyBuffer {
    ORRERY_DEVICE_RECORD(DestroyBuffer);
    BufferHandle buffer;
    template <class F>
    void Fields(F&& f) const {
        f("buffer", buffer);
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
struct DestroyRenderSurface {
    ORRERY_DEVICE_RECORD(DestroyRenderSurface);
    RenderSurfaceHandle surface;
    template <class F>
    void Fields(F&& f) const {
        f("surface", surface);
    }
};
struct GenerateMips {
    ORRERY_DEVICE_RECORD(GenerateMips);
    TextureHandle texture;
    template <class F>
    void Fields(F&& f) const {
        f("texture", texture);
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
struct SetViewport {
    ORRERY_DEVICE_RECORD(SetViewport);
    DeviceViewport viewport;
    template <class F>
    void Fields(F&& f) const {
        f("viewport", viewport);
    }
};
struct SetEyeViewport {
    ORRERY_DEVICE_RECORD(SetEyeViewport);
    int32_t eye = 0;
    DeviceViewport viewport;
    template <class F>
    void Fields(F&& f) const {
        f("eye", eye);
        f("viewport", viewport);
    }
};
struct SetStereoAuxValue {
    ORRERY_DEVICE_RECORD(SetStereoAuxValue);
    bool value = false;
    template <class F>
    void Fields(F&& f) const {
        f("value", value);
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
    int32_t mip = 0;
    int32_t size = 0;
    uint32_t flags = 0;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("mip", mip);
        f("size", size);
        f("flags", flags);
    }
};
struct RenderCapturePass {
    ORRERY_DEVICE_RECORD(RenderCapturePass);
    int32_t passCode = 0;
    template <class F>
    void Fields(F&& f) const {
        f("passCode", passCode);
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
struct CopyBuffer {
    ORRERY_DEVICE_RECORD(CopyBuffer);
    BufferHandle source;
    uint64_t sourceOffset = 0;
    BufferHandle destination;
    uint64_t destinationOffset = 0;
    uint64_t size = 0;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("sourceOffset", sourceOffset);
        f("destination", destination);
        f("destinationOffset", destinationOffset);
        f("size", size);
    }
};
struct CopyTextureToBuffer {
    ORRERY_DEVICE_RECORD(CopyTextureToBuffer);
    TextureHandle source;
    DeviceBox box;
    BufferHandle destination;
    uint64_t offset = 0;
    template <class F>
    void Fields(F&& f) const {
        f("source", source);
        f("box", box);
        f("destination", destination);
        f("offset", offset);
    }
};
struct CreateReadback {
    ORRERY_DEVICE_RECORD(CreateReadback);
    uint64_t size = 0;
    ReadbackDeviceHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("size", size);
        f("result", result);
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
struct ReleaseReadback {
    ORRERY_DEVICE_RECORD(ReleaseReadback);
    ReadbackDeviceHandle request;
    template <class F>
    void Fields(F&& f) const {
        f("request", request);
    }
};
struct InsertFence {
    ORRERY_DEVICE_RECORD(InsertFence);
    FenceHandle result;
    template <class F>
    void Fields(F&& f) const {
        f("result", result);
    }
};
struct IsFencePassed {
    ORRERY_DEVICE_RECORD(IsFencePassed);
    FenceHandle fence;
    bool passed = false;
    template <class F>
    void Fields(F&& f) const {
        f("fence", fence);
        f("passed", passed);
    }
};
struct WaitForFence {
    ORRERY_DEVICE_RECORD(WaitForFence);
    FenceHandle fence;
    template <class F>
    void Fields(F&& f) const {
        f("fence", fence);
    }
};
struct DestroyFence {
    ORRERY_DEVICE_RECORD(DestroyFence);
    FenceHandle fence;
    template <class F>
    void Fields(F&& f) const {
        f("fence", fence);
    }
};

#undef ORRERY_DEVICE_RECORD

}  // namespace orrery::device_call

namespace orrery {

using DeviceRecord = std::variant<
    device_call::BeginFrame, device_call::EndFrame, device_call::IsReadyToRender, device_call::WaitIdle,
    device_call::GetEyeRect, device_call::WantsSecondStereoValue, device_call::AdjustProjection,
    device_call::RegisterConstantBlock, device_call::SetStereoConstant, device_call::RegisterStereoConstant,
    device_call::SetStereoTarget, device_call::SetStateByte, device_call::SetProjectionMatrix,
    device_call::SetWorldMatrix, device_call::SetViewMatrix, device_call::SetCustomObjectMatrices,
    device_call::UpdateConstantBlock, device_call::ReleaseHandle, device_call::CreateTexture,
    device_call::UpdateTexture, device_call::DestroyTexture, device_call::SetTextureSamplerState,
    device_call::BindTexture, device_call::CreateSampler, device_call::DestroySampler,
    device_call::CreateBuffer, device_call::UpdateBuffer, device_call::DestroyBuffer,
    device_call::CreateRenderSurface, device_call::DestroyRenderSurface, device_call::SetRenderTargets,
    device_call::GenerateMips, device_call::SetViewport, device_call::SetEyeViewport,
    device_call::SetStereoAuxValue, device_call::ReadSurfaceRegion, device_call::Clear,
    device_call::CopyCubeFaces, device_call::RenderCapturePass, device_call::Draw, device_call::CopyTexture,
    device_call::CopyBuffer, device_call::CopyTextureToBuffer, device_call::CreateReadback,
    device_call::ReadbackBuffer, device_call::ReadbackTexture, device_call::PollReadback,
    device_call::ReleaseReadback, device_call::InsertFence, device_call::IsFencePassed,
    device_call::WaitForFence, device_call::DestroyFence, device_call::ValidateTextureDesc,
    device_call::ApplyPropertySheet, device_call::SetItemTransform, device_call::BindInstancingTexture,
    device_call::GetVertexFormat, device_call::BeginDynamicGeometry, device_call::EndDynamicGeometry,
    device_call::DrawDynamicGeometry, device_call::ImmediateBegin, device_call::ImmediateVertex,
    device_call::ImmediateEnd, device_call::BoundsCanCast>;

// A record and the frame it was made in (frames count EndFrame calls; the
// EndFrame record belongs to the frame it ends).
struct DeviceRecordEntry {
    uint64_t frame;
    DeviceRecord call;
};

// "CreateTexture width=4 height=4 ... result=texture{0,1}": one line, no newline.
std::string DeviceRecord_Describe(const DeviceRecord& record);

}  // namespace orrery
