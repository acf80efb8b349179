#include "components/sprite_draw_data.h"

#include <cmath>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/device/vertex_layout_cache.h"
#include "gfx/texture_base.h"
#include "components/sprite.h"
#include "math/bounds.h"
#include "math/box_utils.h"
#include "objects/identity/instance_id_map.h"
#include "services/memory/allocator_hub.h"

namespace orrery {

namespace {

constexpr float kHalf = 0.5f;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

TextureBase* ResolveTexture(int32_t id) {
    if (id == 0) return nullptr;
    return dynamic_cast<TextureBase*>(ResolveInstanceId(&id));
}

void ReleaseBuffers(SpriteDrawData* data) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    auto release = [device](BufferHandle& buffer) {
        if (!buffer.IsNull() && device != nullptr) device->DestroyBuffer(buffer);
        buffer = {};
    };
    release(data->indexBuffer);
    for (BufferHandle& buffer : data->vertexBuffers) release(buffer);
    data->indexBufferBytes = 0;
    for (uint32_t& bytes : data->vertexBufferBytes) bytes = 0;
}

// Unshares the block and takes the writer's reference; Release drops it.
SharedVertexData* BeginWrite(SpriteDrawData* data) {
    SharedVertexData_Unshare(&data->meshBlock);
    SharedVertexData_AddRef(data->meshBlock);
    return data->meshBlock;
}

void EndWrite(SpriteDrawData* data, SharedVertexData* block) {
    SharedVertexData_Release(block);
    data->meshDirty = 1;
    data->uploadNeeded = 1;
}

// Exactly the position and first texture-coordinate channels for `count`
// vertices.
bool UseSpriteChannels(SharedVertexData* block, uint32_t count) {
    const uint32_t present = VertexChannelTable_ChannelMask(block->channelTable);
    return VertexData_SetChannels(block, count, kSpriteRequiredChannels & ~present,
                                  present & ~kSpriteRequiredChannels);
}

}  // namespace

void SpriteDrawData_Construct(SpriteDrawData* data, MemoryLabel label) {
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
    if (data->meshBlock != nullptr) SharedVertexData_Release(data->meshBlock);
    data->meshBlock = nullptr;
}

void SpriteDrawData_ResetBuffers(SpriteDrawData* data) {
    ReleaseBuffers(data);
    data->meshDirty = 1;
    data->uploadNeeded = 1;
}

void SpriteDrawData_BuildQuad(SpriteDrawData* data, const float rect[4], const float pivotOffset[2],
                              float pixelsPerUnit) {
    data->texCoordMapping[0] = pixelsPerUnit;
    data->texCoordMapping[1] = rect[0] + kHalf * rect[2] + pivotOffset[0];
    data->texCoordMapping[2] = pixelsPerUnit;
    data->texCoordMapping[3] = rect[1] + kHalf * rect[3] + pivotOffset[1];
    SharedVertexData* block = BeginWrite(data);
    if (UseSpriteChannels(block, 4)) {
        LabeledArray<uint8_t>& indices = block->indexBuffer.bytes;
        if (indices.Capacity() < sizeof(kQuadIndices))
            LabeledArray_Reserve(indices, sizeof(kQuadIndices), true);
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
            for (; k + 4 <= count; k += 4) {
                write(k);
                write(k + 1);
                write(k + 2);
                write(k + 3);
            }
            for (; k < count; ++k) write(k);
        }
        if (block->subMeshes.count > 0) block->subMeshes[0].vertexCount = count;
    }
    EndWrite(data, block);
}

void SpriteDrawData_UpdateTexCoordsForSize(SpriteDrawData* data, const float pivot[2], const float rect[4],
                                           bool textureResolves, int32_t width, int32_t height) {
    if (!data->meshDirty) return;
    if (!textureResolves && !(data->renderFlags & kSpriteFlagBuildWithoutTexture)) return;
    if (data->renderFlags & kSpriteFlagNoTexCoordUpdate) return;
    SharedVertexData* block = BeginWrite(data);
    const uint32_t mode = (data->renderFlags & kSpriteMirrorModeMask) >> kSpriteMirrorModeShift;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float* m = data->texCoordMapping;
    VertexChannelView position, uv;
    VertexChannel_View(&position, &block->channelTable, block->vertexBytes.data, kVertexChannelPosition, 0);
    VertexChannel_View(&uv, &block->channelTable, block->vertexBytes.data, kVertexChannelTexCoord0, 0);
    if (mode < 4 && position.data != nullptr && uv.data != nullptr) {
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
                if (mode & 1u) t[0] = lu / W - t[0] + (lu - data->pixelRect[2]) / W;
                if (mode & 2u) t[1] = lv / H - t[1] + (lv - data->pixelRect[3]) / H;
            }
            t[0] *= data->texCoordScale;
            t[1] *= data->texCoordScale;
            std::memcpy(uv.data + uint64_t{k} * uv.stride, t, sizeof(t));
        }
    }
    SharedVertexData_Release(block);
    data->meshDirty = 0;
    data->uploadNeeded = 1;
}

void SpriteDrawData_UpdateTexCoords(SpriteDrawData* data, const float pivot[2], const float rect[4]) {
    TextureBase* texture = ResolveTexture(data->mainTexture);
    SpriteDrawData_UpdateTexCoordsForSize(data, pivot, rect, texture != nullptr,
                                          texture ? texture->DataWidth() : 0,
                                          texture ? texture->DataHeight() : 0);
}

void SpriteDrawData_Upload(SpriteDrawData* data) {
    if (!data->uploadNeeded) return;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;  // kept for a thread with a device
    ReleaseBuffers(data);
    SharedVertexData* block = data->meshBlock;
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
        const uint64_t size = uint64_t{stream.stride} * block->vertexCount;
        data->vertexBuffers[s] = device->CreateBuffer(size, kDeviceBufferKindVertices);
        if (!data->vertexBuffers[s].IsNull()) {
            device->UpdateBuffer(data->vertexBuffers[s], 0, block->vertexBytes.data + stream.offset, size);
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
    data->cachedTextureValue = texture ? texture->textureHandle : 0;
}

void SpriteDrawData_GetRendererBounds(const AABB& local, const float pivot[2], bool flipX, bool flipY,
                                      const Matrix4x4f& localToWorld, AABB* localOut, AABB* worldOut) {
    const float px = flipX ? 1.0f - pivot[0] : pivot[0];
    const float py = flipY ? 1.0f - pivot[1] : pivot[1];
    AABB box = local;
    box.center.x += (2.0f * px - 1.0f) * local.extent.x;
    box.center.y += (2.0f * py - 1.0f) * local.extent.y;
    box.extent.x *= std::fabs(px - kHalf) + kHalf;
    box.extent.y *= std::fabs(py - kHalf) + kHalf;
    *localOut = box;
    AABB_TransformCenterExtent(box, localToWorld, worldOut);
}

void SpriteDrawData_GetRendererBounds(const Sprite* sprite, RendererBoundsRecord* record, bool flipX,
                                      bool flipY, AABB* worldOut) {
    SpriteBounds local;
    Sprite_ComputeLocalBounds(sprite, &local, flipX, flipY, true);
    record->localBounds.center = {local.center[0], local.center[1], local.center[2]};
    record->localBounds.extent = {local.extent[0], local.extent[1], local.extent[2]};
    AABB_TransformCenterExtent(record->localBounds, record->localToWorld, worldOut);
}

}  // namespace orrery
