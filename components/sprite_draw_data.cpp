/*
 * Builds, rewrites and uploads a sprite's geometry, which lives in a reference-counted vertex
 * block that may have other holders. A writer first unshares the block, then holds a reference
 * while it works. Positions come first; texture coordinates are then computed from them through
 * texCoordMapping while meshDirty is set, and the upload copies the block into device buffers
 * while uploadNeeded is set. The script functions in the second half hold a reference during each
 * access, and their writes ask for a rebuild through the sprite's geometryDirty flags instead.
 */
#include "components/sprite_draw_data.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <string>

#include "core/containers/labeled_array_try.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/vertex_layout_cache.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/texture_base.h"
#include "components/sprite.h"
#include "math/bounds.h"
#include "math/box_utils.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {

namespace {

constexpr float kHalf = 0.5f;
// Two triangles sharing the edge between vertices 1 and 2. With the corner order used in
// SpriteDrawData_BuildQuad (top left, top right, bottom left, bottom right) both run clockwise
// when y points up, so neither faces away from the other.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Id 0 means no texture, and an id that names some other kind of object also gives null through
// the cast.
TextureBase* ResolveTexture(int32_t id) {
    if (id == 0) return nullptr;
    return dynamic_cast<TextureBase*>(ResolveInstanceId(&id));
}

void ReleaseBuffers(SpriteDrawData* data) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    auto release = [device](BufferHandle& buffer) {
        if (!buffer.IsNull() && device != nullptr) device->DestroyBuffer(buffer);
        // Clearing the handle makes a repeated release skip this buffer instead of destroying it
        // twice.
        buffer = {};
    };
    release(data->indexBuffer);
    for (BufferHandle& buffer : data->vertexBuffers) release(buffer);
    data->indexBufferBytes = 0;
    for (uint32_t& bytes : data->vertexBufferBytes) bytes = 0;
}

// Unshares the block and takes the writer's reference; Release drops it.
SharedVertexData* BeginWrite(SpriteDrawData* data) {
    // Unsharing has to come before the added reference, which would make even a block with a
    // single holder look shared. The call may replace the pointer in data, so writers use the
    // returned block and not one read earlier.
    SharedVertexData_Unshare(&data->meshBlock);
    SharedVertexData_AddRef(data->meshBlock);
    return data->meshBlock;
}

// Ends what BeginWrite started. New positions make the texture coordinates stale as well as the
// device copy, hence both flags; they are set even if the writer could not get its channel layout.
void EndWrite(SpriteDrawData* data, SharedVertexData* block) {
    SharedVertexData_Release(block);
    data->meshDirty = 1;
    data->uploadNeeded = 1;
}

// Exactly the position and first texture-coordinate channels for `count`
// vertices.
bool UseSpriteChannels(SharedVertexData* block, uint32_t count) {
    const uint32_t present = VertexChannelTable_ChannelMask(block->channelTable);
    // The first mask adds what is required but absent, the second removes what is present but not
    // required. A block with positions and normals would gain texture coordinates and lose the
    // normals. Callers write vertices only when this answers true.
    return VertexData_SetChannels(block, count, kSpriteRequiredChannels & ~present,
                                  present & ~kSpriteRequiredChannels);
}

}  // namespace

void SpriteDrawData_Construct(SpriteDrawData* data, MemoryLabel label) {
    // Expects raw storage: anything a live object held would be overwritten without being
    // released. The lines below then set only the members whose starting value is not zero.
    std::memset(static_cast<void*>(data), 0, sizeof(SpriteDrawData));
    LabeledArray_Init(data->namedReferences, label);
    data->secondaryOffset[0] = data->secondaryOffset[1] = -1.0f;
    data->texCoordMapping[0] = 1.0f;
    data->texCoordMapping[2] = 1.0f;
    data->texCoordScale = 1.0f;
    data->meshDirty = 1;
    data->uploadNeeded = 1;
    data->memoryLabel = label;
    MemoryLabel resolved = label;
    // Labels below the limit may be mapped to another one, unless the answer is kOwnerLookupLabel,
    // in which case the given label stands. memoryLabel keeps what the caller asked for, while
    // resolvedLabel is what the vertex block is allocated under.
    if (label < kFirstRemappedLabel) {
        const MemoryLabel mapped = AllocatorHub_MappedFreeLabel(LabelledAllocator_Instance(), label);
        if (mapped != kOwnerLookupLabel) resolved = mapped;
    }
    data->resolvedLabel = resolved;
    data->meshBlock = SharedVertexData_New(resolved);
    // The sprite's two channels with no vertices yet: stored geometry that
    // carries only vertex bytes is read into this layout.
    SharedVertexData_SetVertexCount(data->meshBlock, 0);
}

void SpriteDrawData_Destroy(SpriteDrawData* data) {
    ReleaseBuffers(data);
    OwningArray_Destroy(data->namedReferences);
    // Drops only this object's reference; the block lives on while another holder keeps one.
    if (data->meshBlock != nullptr) SharedVertexData_Release(data->meshBlock);
    data->meshBlock = nullptr;
}

// Drops the device copies but keeps the vertex block, so the next texture-coordinate update and
// upload can recreate them from it.
void SpriteDrawData_ResetBuffers(SpriteDrawData* data) {
    ReleaseBuffers(data);
    data->meshDirty = 1;
    data->uploadNeeded = 1;
}

void SpriteDrawData_BuildQuad(SpriteDrawData* data, const float rect[4], const float pivotOffset[2],
                              float pixelsPerUnit) {
    // The mapping inverts the corner positions written below, turning a position back into texels
    // as scale * position + offset. With rect x 10, width 20, pivot offset 2 and 100 pixels per
    // unit, the offset is 10 + 10 + 2 = 22; the left corner lies at (-10 - 2) / 100 = -0.12 and
    // maps to -12 + 22 = 10, the left edge of the rect.
    data->texCoordMapping[0] = pixelsPerUnit;
    data->texCoordMapping[1] = rect[0] + kHalf * rect[2] + pivotOffset[0];
    data->texCoordMapping[2] = pixelsPerUnit;
    data->texCoordMapping[3] = rect[1] + kHalf * rect[3] + pivotOffset[1];
    SharedVertexData* block = BeginWrite(data);
    if (UseSpriteChannels(block, 4)) {
        LabeledArray<uint8_t>& indices = block->indexBuffer.bytes;
        if (indices.Capacity() < sizeof(kQuadIndices))
            LabeledArray_Reserve(indices, sizeof(kQuadIndices), true);
        // The count is in bytes: six 16-bit indices make 12.
        indices.count = sizeof(kQuadIndices);
        std::memcpy(indices.data, kQuadIndices, sizeof(kQuadIndices));
        block->indexBuffer.is32Bit = 0;

        const float hw = kHalf * rect[2], hh = kHalf * rect[3];
        const float px = pivotOffset[0], py = pivotOffset[1];
        const float corners[4][2] = {
            {-hw - px, hh - py}, {hw - px, hh - py}, {-hw - px, -hh - py}, {hw - px, -hh - py}};
        VertexChannelView position, uv;
        VertexChannel_View(&position, &block->channelTable, block->vertexBytes.data, kVertexChannelPosition,
                           0);
        VertexChannel_View(&uv, &block->channelTable, block->vertexBytes.data, kVertexChannelTexCoord0, 0);
        for (uint32_t k = 0; k < 4; ++k) {
            const float p[3] = {corners[k][0] / pixelsPerUnit, corners[k][1] / pixelsPerUnit, 0.0f};
            if (position.data) std::memcpy(position.data + k * position.stride, p, sizeof(p));
            // Only a placeholder: EndWrite sets meshDirty, and the texture-coordinate update later
            // computes the real values from the positions.
            if (uv.data) std::memset(uv.data + k * uv.stride, 0, 8);
        }
        // One sub-mesh over the quad: a rebuilt quad replaces what was there.
        block->subMeshes.count = 0;
        SubMeshRecord record{};
        std::memcpy(record.boundsCenter, kSubMeshDefaultBounds, sizeof(kSubMeshDefaultBounds));
        record.indexCount = 6;
        record.vertexCount = 4;
        LabeledArray_PushBack56A4(block->subMeshes, record);
    }
    EndWrite(data, block);
}

void SpriteDrawData_SetPositions(SpriteDrawData* data, const float* points, uint32_t count,
                                 const float rectSize[2], const float pivot[2], float pixelsPerUnit) {
    SharedVertexData* block = BeginWrite(data);
    if (UseSpriteChannels(block, count)) {
        // Points are in pixels from the rect's corner and the pivot is a fraction of its size. For
        // a 64 by 32 rect, pivot (0.5, 0.5) and 100 pixels per unit, the point (64, 0) becomes
        // ((64 - 32) / 100, (0 - 16) / 100) = (0.32, -0.16). pixelsPerUnit must not be zero.
        const float ox = rectSize[0] * pivot[0], oy = rectSize[1] * pivot[1];
        const float s = 1.0f / pixelsPerUnit;
        VertexChannelView position;
        VertexChannel_View(&position, &block->channelTable, block->vertexBytes.data, kVertexChannelPosition,
                           0);
        if (position.data != nullptr) {
            auto write = [&](uint32_t k) {
                const float p[3] = {(points[2 * k] - ox) * s, (points[2 * k + 1] - oy) * s, 0.0f};
                std::memcpy(position.data + uint64_t{k} * position.stride, p, sizeof(p));
            };
            uint32_t k = 0;
            // Whole groups of four go first and the loop after it takes the remaining zero to
            // three; 10 points are written as 4 + 4 + 2.
            for (; k + 4 <= count; k += 4) {
                write(k);
                write(k + 1);
                write(k + 2);
                write(k + 3);
            }
            for (; k < count; ++k) write(k);
        }
        // Only the vertex count follows the new points. Indices and texCoordMapping stay as they
        // were, so the caller has to supply ones that suit the new outline.
        if (block->subMeshes.count > 0) block->subMeshes[0].vertexCount = count;
    }
    EndWrite(data, block);
}

void SpriteDrawData_UpdateTexCoordsForSize(SpriteDrawData* data, const float pivot[2], const float rect[4],
                                           bool textureResolves, int32_t width, int32_t height) {
    if (!data->meshDirty) return;
    // This return and the next leave meshDirty set, so a later call does the work once the texture
    // resolves or the flag is gone.
    if (!textureResolves && !(data->renderFlags & kSpriteFlagBuildWithoutTexture)) return;
    if (data->renderFlags & kSpriteFlagNoTexCoordUpdate) return;
    SharedVertexData* block = BeginWrite(data);
    // Bit 0 of the mode mirrors horizontally and bit 1 vertically, so 3 does both. A mode of 4 or
    // more leaves the coordinates untouched, though the update still counts as done.
    const uint32_t mode = (data->renderFlags & kSpriteMirrorModeMask) >> kSpriteMirrorModeShift;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float* m = data->texCoordMapping;
    VertexChannelView position, uv;
    VertexChannel_View(&position, &block->channelTable, block->vertexBytes.data, kVertexChannelPosition, 0);
    VertexChannel_View(&uv, &block->channelTable, block->vertexBytes.data, kVertexChannelTexCoord0, 0);
    if (mode < 4 && position.data != nullptr && uv.data != nullptr) {
        // The far edge of the sprite's area in texels: the mapping offset less the pivot's share
        // gives the near edge, and the pixel size in pixelRect[2] or pixelRect[3] is added to it.
        const float lu = m[1] - rect[2] * pivot[0] + data->pixelRect[2] + data->rectOffset[0];
        const float lv = m[3] - rect[3] * pivot[1] + data->pixelRect[3] + data->rectOffset[1];
        for (uint32_t k = 0; k < block->vertexCount; ++k) {
            float p[3];
            std::memcpy(p, position.data + uint64_t{k} * position.stride, sizeof(p));
            float t[2] = {0.0f, 0.0f};
            // A texture without texels (or none, with flag 8) maps every vertex
            // to the origin: the sprite draws nothing, and no infinity reaches
            // the device.
            if (width > 0 && height > 0) {
                t[0] = (m[0] * p[0] + m[1]) / W;
                t[1] = (m[2] * p[1] + m[3]) / H;
                // Reflects the coordinate about the middle of the area, near edge + far edge - t.
                // With offset 20, rect and pixel width 20, pivot 0.5 and no rectOffset, lu is 30
                // and the near edge 10, so texel 12 becomes 30 - 12 + 10 = 28, all divided by the
                // texture width.
                if (mode & 1u) t[0] = lu / W - t[0] + (lu - data->pixelRect[2]) / W;
                if (mode & 2u) t[1] = lv / H - t[1] + (lv - data->pixelRect[3]) / H;
            }
            // The scale comes after mirroring, because the mirror edges are in unscaled texture
            // space.
            t[0] *= data->texCoordScale;
            t[1] *= data->texCoordScale;
            std::memcpy(uv.data + uint64_t{k} * uv.stride, t, sizeof(t));
        }
    }
    // EndWrite is not used here: it would set meshDirty again, and the coordinates would be
    // recomputed on every call. Only the upload is still owed.
    SharedVertexData_Release(block);
    data->meshDirty = 0;
    data->uploadNeeded = 1;
}

void SpriteDrawData_UpdateTexCoords(SpriteDrawData* data, const float pivot[2], const float rect[4]) {
    // The texture is resolved by id on each call. When that fails the sizes are passed as 0, and
    // the other function decides by the render flags whether to go on.
    TextureBase* texture = ResolveTexture(data->mainTexture);
    SpriteDrawData_UpdateTexCoordsForSize(data, pivot, rect, texture != nullptr,
                                          texture ? texture->DataWidth() : 0,
                                          texture ? texture->DataHeight() : 0);
}

void SpriteDrawData_Upload(SpriteDrawData* data) {
    if (!data->uploadNeeded) return;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;  // kept for a thread with a device
    // Existing buffers are not reused: each upload starts from null handles and creates buffers of
    // exactly the current size.
    ReleaseBuffers(data);
    SharedVertexData* block = data->meshBlock;
    // Keeps the block alive during the device calls, whatever happens to other holders.
    SharedVertexData_AddRef(block);
    for (int s = 0; s < kVertexStreamCount; ++s) {
        const VertexStreamInfo stream = VertexChannelTable_Stream(block->channelTable, s);
        if (stream.channelMask == 0) {
            if (data->vertexBuffers[s].IsNull()) break;
            device->DestroyBuffer(data->vertexBuffers[s]);
            data->vertexBuffers[s] = {};
            data->vertexBufferBytes[s] = 0;
            continue;
        }
        if (block->vertexCount == 0 || block->vertexBytes.data == nullptr) continue;
        // Each stream occupies its own range of the vertex bytes, starting at stream.offset: 4
        // vertices at stride 20 take 80 bytes from there.
        const uint64_t size = uint64_t{stream.stride} * block->vertexCount;
        data->vertexBuffers[s] = device->CreateBuffer(size, kDeviceBufferKindVertices);
        if (!data->vertexBuffers[s].IsNull()) {
            device->UpdateBuffer(data->vertexBuffers[s], 0, block->vertexBytes.data + stream.offset, size);
            // The size is recorded only for a buffer that was created; otherwise it keeps the 0
            // set by the release above.
            data->vertexBufferBytes[s] = static_cast<uint32_t>(size);
        }
    }
    data->vertexLayout = VertexLayoutCache_Get(VertexLayoutCache_Global(), block->channelTable);
    const LabeledArray<uint8_t>& indices = block->indexBuffer.bytes;
    if (indices.count > 0) {
        data->indexBuffer = device->CreateBuffer(indices.count, kDeviceBufferKindIndices);
        if (!data->indexBuffer.IsNull()) {
            device->UpdateBuffer(data->indexBuffer, 0, indices.data, indices.count);
            data->indexBufferBytes = static_cast<uint32_t>(indices.count);
        }
    }
    SharedVertexData_Release(block);
    data->uploadNeeded = 0;
    TextureBase* texture = ResolveTexture(data->mainTexture);
    // Holds the device-side handle as of this upload, or 0 without a texture.
    data->cachedTextureValue = texture ? texture->textureHandle : 0;
}

void SpriteDrawData_GetRendererBounds(const AABB& local, const float pivot[2], bool flipX, bool flipY,
                                      const Matrix4x4f& localToWorld, AABB* localOut, AABB* worldOut) {
    // A flip mirrors the pivot on that axis, so 0.25 becomes 0.75 and the box shifts to the other
    // side.
    const float px = flipX ? 1.0f - pivot[0] : pivot[0];
    const float py = flipY ? 1.0f - pivot[1] : pivot[1];
    AABB box = local;
    // Shift and size both follow from the pivot. With a half-size of 2 and a pivot of 0.25 the
    // centre moves by (0.5 - 1) * 2 = -1 and the half-size becomes 2 * (0.25 + 0.5) = 1.5; with a
    // pivot of 0.5 the centre stays and the half-size is 1.
    box.center.x += (2.0f * px - 1.0f) * local.extent.x;
    box.center.y += (2.0f * py - 1.0f) * local.extent.y;
    box.extent.x *= std::fabs(px - kHalf) + kHalf;
    box.extent.y *= std::fabs(py - kHalf) + kHalf;
    *localOut = box;
    AABB_TransformCenterExtent(box, localToWorld, worldOut);
}

// Takes the local box from the sprite itself instead of adjusting one by the pivot. The record is
// both input and output: the caller must have filled localToWorld, and localBounds is overwritten
// before the transform reads it.
void SpriteDrawData_GetRendererBounds(const Sprite* sprite, RendererBoundsRecord* record, bool flipX,
                                      bool flipY, AABB* worldOut) {
    SpriteBounds local;
    Sprite_ComputeLocalBounds(sprite, &local, flipX, flipY, true);
    record->localBounds.center = {local.center[0], local.center[1], local.center[2]};
    record->localBounds.extent = {local.extent[0], local.extent[1], local.extent[2]};
    AABB_TransformCenterExtent(record->localBounds, record->localToWorld, worldOut);
}

// ---- the sprite's geometry as scripts read and write it ------------------------

namespace {

// Callers check this before using the channel as an index into the channel table.
bool ChannelInRange(int32_t channel) { return channel >= 0 && channel < kVertexChannelCount; }

// A reference on the block for the length of one read or write.
class BlockReference {
public:
    explicit BlockReference(SharedVertexData* block) : block_(block) {
        if (block_ != nullptr) SharedVertexData_AddRef(block_);
    }
    ~BlockReference() {
        if (block_ != nullptr) SharedVertexData_Release(block_);
    }
    // A copy would release the same reference a second time when it is destroyed.
    BlockReference(const BlockReference&) = delete;
    BlockReference& operator=(const BlockReference&) = delete;
    SharedVertexData* get() const { return block_; }

private:
    SharedVertexData* block_;
};

// The write path: private block, the write under a reference, rebuild asked;
// a write that answers false changed nothing and asks for none.
template <class Write>
bool WriteGeometry(Sprite* sprite, Write&& write) {
    SharedVertexData_Unshare(&sprite->renderData.meshBlock);
    {
        const BlockReference block(sprite->renderData.meshBlock);
        // Without a block the answer is still true, but nothing was written and no rebuild is
        // asked.
        if (block.get() == nullptr) return true;
        // A callable that returns nothing cannot report failure and counts as a completed write;
        // one that returns bool can stop before the dirty flags are set.
        if constexpr (std::is_same_v<std::invoke_result_t<Write, SharedVertexData&>, bool>) {
            if (!write(*block.get())) return false;
        } else {
            write(*block.get());
        }
    }
    sprite->geometryDirty[0] = 1;
    sprite->geometryDirty[1] = 1;
    return true;
}

// The block's sub-mesh, made when it has none.
SubMeshRecord& Descriptor(SharedVertexData& data) {
    // The reference points into the subMeshes array, so it must not be used after that array
    // grows. Callers fill in the counts they know.
    if (data.subMeshes.count == 0) SharedVertexData_SetSingleSubMesh(&data, 0, data.vertexCount);
    return data.subMeshes.data[0];
}

}  // namespace

uint32_t SpriteData_GetVertexCount(const Sprite* sprite) {
    const BlockReference block(sprite->renderData.meshBlock);
    return block.get() != nullptr ? block.get()->vertexCount : 0;
}

uint64_t SpriteData_ReadChannel(const Sprite* sprite, int32_t channel, void* destination, uint64_t capacity) {
    const BlockReference block(sprite->renderData.meshBlock);
    return block.get() != nullptr ? Mesh_GetVertexChannel(block.get(), channel, destination, capacity) : 0;
}

// Buffer i receives stream i. A null entry, an empty stream or a buffer that does not fit is
// skipped without stopping the others, and the result counts the streams actually handed over.
uint32_t SpriteData_WriteSkinStreams(const Sprite* sprite, GpuBufferObject* const* buffers, uint32_t count) {
    const BlockReference block(sprite->renderData.meshBlock);
    if (block.get() == nullptr) return 0;
    const SharedVertexData& data = *block.get();
    uint32_t written = 0;
    for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(kVertexStreamCount); ++i) {
        GpuBufferObject* buffer = buffers[i];
        if (buffer == nullptr) continue;
        const uint64_t start = data.channelTable.streamOffsets[i];
        const uint64_t bytes = uint64_t{data.vertexCount} * data.channelTable.strides[i];
        // The stream has to lie within the vertex bytes, and its size must fit the 32-bit signed
        // counts that the buffer calls take.
        if (bytes == 0 || start + bytes > data.vertexBytes.count || bytes > INT32_MAX) continue;
        // The preset text serves the validity test, which has no message of its own; the range
        // check is given the string to replace it.
        std::string message = "the buffer is not valid";
        if (!GpuBufferObject_IsValid(buffer) ||
            !GpuBufferObject_ValidateRange(buffer, static_cast<int64_t>(bytes), 0, 0, static_cast<int32_t>(bytes), 1,
                                           &message)) {
            const std::string report =
                "The sprite's vertex stream " + std::to_string(i) + " does not fit its skin buffer: " + message;
            LogReport_Simple(report.c_str(), __FILE__, __LINE__, sprite->instanceId);
            continue;
        }
        GpuBufferObject_Upload(buffer, data.vertexBytes.data + start, 0, 0, static_cast<int32_t>(bytes), 1);
        ++written;
    }
    return written;
}

uint32_t SpriteData_GetStream0ByteSize(const Sprite* sprite) {
    const BlockReference block(sprite->renderData.meshBlock);
    if (block.get() == nullptr) return 0;
    return block.get()->vertexCount * block.get()->channelTable.strides[0];
}

bool SpriteData_HasChannel(const Sprite* sprite, int32_t channel) {
    if (!ChannelInRange(channel)) return false;
    const BlockReference block(sprite->renderData.meshBlock);
    return block.get() != nullptr && VertexChannel_IsPresent(block.get()->channelTable.channels[channel]);
}

StridedDataView SpriteData_GetChannelView(Sprite* sprite, int32_t channel) {
    if (!ChannelInRange(channel)) return StridedDataView{};
    // Texture coordinates may be waiting for a rebuild, so it is run before they are exposed. It
    // has to precede the block reference below, since a rebuild can write the geometry and put a
    // different block in place.
    if (channel == kVertexChannelTexCoord0) SpriteShape_RebuildIfDirty(sprite, true);
    const BlockReference block(sprite->renderData.meshBlock);
    if (block.get() == nullptr) return StridedDataView{};
    const SharedVertexData& data = *block.get();
    const VertexChannel& c = data.channelTable.channels[channel];
    // A stream number outside the table falls back to stream 0, so the two lookups below stay in
    // range.
    const uint32_t stream = c.stream < kVertexStreamCount ? c.stream : 0;
    StridedDataView view{};
    // The view carries a plain address and no reference: it holds only until the block is written,
    // resized or released.
    view.data = reinterpret_cast<uint64_t>(data.vertexBytes.data);
    view.count = data.vertexCount;
    // Measured from the start of the vertex bytes: a channel 12 bytes into a stream that starts at
    // 80 has offset 92, and vertex k follows k strides later.
    view.offset = c.offset + data.channelTable.streamOffsets[stream];
    view.stride = data.channelTable.strides[stream];
    return view;
}

StridedDataView SpriteData_GetIndexView(const Sprite* sprite) {
    const BlockReference block(sprite->renderData.meshBlock);
    if (block.get() == nullptr) return StridedDataView{};
    const SharedVertexData::IndexBuffer& indices = block.get()->indexBuffer;
    StridedDataView view{};
    view.data = reinterpret_cast<uint64_t>(indices.bytes.data);
    // The buffer counts bytes, so 12 bytes are 6 indices at 16 bits or 3 at 32 bits.
    view.count = static_cast<uint32_t>(indices.is32Bit == 1 ? indices.bytes.count >> 2 : indices.bytes.count >> 1);
    view.stride = kSpriteIndexViewStride;
    return view;
}

StridedDataView SpriteData_GetRecordView(const Sprite* sprite) {
    const BlockReference block(sprite->renderData.meshBlock);
    if (block.get() == nullptr) return StridedDataView{};
    StridedDataView view{};
    view.data = reinterpret_cast<uint64_t>(block.get()->matrices.data);
    view.count = static_cast<uint32_t>(block.get()->matrices.count);
    view.stride = kSpriteRecordSize;
    return view;
}

void SpriteData_SetChannel(Sprite* sprite, int32_t channel, const void* source) {
    if (!ChannelInRange(channel)) return;
    WriteGeometry(sprite, [&](SharedVertexData& data) { Mesh_SetVertexChannel(&data, channel, source); });
    // Coordinates set by a script are final: this flag makes SpriteDrawData_UpdateTexCoordsForSize
    // return early instead of computing over them.
    if (channel == kVertexChannelTexCoord0) sprite->renderData.renderFlags |= kSpriteFlagNoTexCoordUpdate;
}

bool SpriteData_SetIndices(Sprite* sprite, const uint16_t* indices, uint32_t count) {
    return WriteGeometry(sprite, [&](SharedVertexData& data) {
        LabeledArray<uint8_t>& bytes = data.indexBuffer.bytes;
        const uint64_t size = 2ull * count;
        // On a failed reservation the old indices and their count are still in place, and
        // answering false keeps WriteGeometry from asking for a rebuild.
        if (!LabeledArray_TryReserve(bytes, size)) return false;
        bytes.count = size;
        // With a count of 0 the source is not touched, so it may be null.
        if (size != 0) std::memcpy(bytes.data, indices, size);
        // What was written is 16-bit, whatever the block held before.
        data.indexBuffer.is32Bit = 0;
        // Keeps the sub-mesh in step with the buffer; a block without one gets it here.
        Descriptor(data).indexCount = count;
        return true;
    });
}

bool SpriteData_SetRecords(Sprite* sprite, const void* records, uint32_t count) {
    return WriteGeometry(sprite, [&](SharedVertexData& data) {
        if (!LabeledArray_TryReserve(data.matrices, count)) return false;
        // Counted in records, unlike the index buffer, whose count is in bytes; the copy below
        // multiplies by the record size.
        data.matrices.count = count;
        if (count != 0) std::memcpy(static_cast<void*>(data.matrices.data), records, count * size_t{kSpriteRecordSize});
        return true;
    });
}

void SpriteData_SetVertexCount(Sprite* sprite, uint32_t count) {
    WriteGeometry(sprite, [&](SharedVertexData& data) {
        // The resize comes first because Descriptor may have to make the sub-mesh from the block's
        // vertex count. The indices are not adjusted here, so after shrinking the caller has to
        // set ones that stay below the new count.
        SharedVertexData_ResizeVertices(&data, count);
        SubMeshRecord& descriptor = Descriptor(data);
        descriptor.vertexCount = count;
        descriptor.firstVertex = 0;
    });
}

}  // namespace orrery
