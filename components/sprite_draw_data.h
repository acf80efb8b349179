// SpriteDrawData: the render-side half of a sprite. Which texture it samples
// and where its pixels lie, how mesh positions map to texture coordinates,
// the mesh as a shared copy-on-write block, and the device buffers made from
// it. Builders set both dirty bytes; texture coordinates are recomputed while
// meshDirty is set and the buffers rebuilt while uploadNeeded is set.
//
//   SpriteDrawData d;
//   SpriteDrawData_Construct(&d, label);
//   SpriteDrawData_BuildQuad(&d, rect, pivotOffset, pixelsPerUnit);
//   SpriteDrawData_UpdateTexCoords(&d, pivot, rect);
//   SpriteDrawData_Upload(&d);
//   SpriteDrawData_Destroy(&d);
//
// Main thread; the upload may run on a thread with a device of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/shared_vertex_data.h"
#include "math/culling.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

struct GpuBufferObject;

inline constexpr uint32_t kSpriteMirrorModeShift = 2;
inline constexpr uint32_t kSpriteMirrorModeMask = 0xFu << kSpriteMirrorModeShift;
inline constexpr uint32_t kSpriteFlagOutlineMesh = 1u << 6;
inline constexpr uint32_t kSpriteFlagNoTexCoordUpdate = 1u << 7;
inline constexpr uint32_t kSpriteFlagBuildWithoutTexture = 1u << 8;
inline constexpr uint32_t kSpriteRequiredChannels = 0x11;  // position, first texture coordinate
inline constexpr uint32_t kDeviceBufferKindVertices = 1;
inline constexpr uint32_t kDeviceBufferKindIndices = 2;

struct SpriteDrawData {
    int32_t mainTexture;    // instance id, 0: none
    int32_t secondTexture;  // instance id, 0: none
    LabeledArray<NamedObjectRef> namedReferences;
    float pixelRect[4];  // x, y, width, height in the texture
    float rectOffset[2];
    float secondaryOffset[2];
    // scale x, offset x, scale y, offset y: coordinate = (scale · position +
    // offset) / texture size, per axis.
    float texCoordMapping[4];
    float texCoordScale;
    // Bits 2..5 mirror mode (1 u, 2 v, 3 both); 6 outline mesh or custom
    // geometry; 7 no texture-coordinate updates; 8 build without a texture.
    uint32_t renderFlags;
    uint32_t cachedTextureValue;  // the texture's device handle at upload, 0: none
    SharedVertexData* meshBlock;
    uint32_t vertexLayout;  // from the vertex-layout cache, 0: none
    BufferHandle indexBuffer;
    BufferHandle vertexBuffers[kVertexStreamCount];
    uint32_t indexBufferBytes;  // sizes of the buffers above, 0 where none
    uint32_t vertexBufferBytes[kVertexStreamCount];
    MemoryLabel resolvedLabel;
    uint8_t meshDirty;
    uint8_t uploadNeeded;
    MemoryLabel memoryLabel;
};

// The defaults and a mesh block (the position and first texture-coordinate
// channels, no vertices) under the resolved label: the
// allocator's mapping for labels below 173 whose mapping is not the
// owner-lookup label, else the label itself.
void SpriteDrawData_Construct(SpriteDrawData* data, MemoryLabel label);
// Releases the device buffers, the names and the mesh block.
void SpriteDrawData_Destroy(SpriteDrawData* data);
// Releases the device buffers and sets both dirty bytes.
void SpriteDrawData_ResetBuffers(SpriteDrawData* data);

// The default quad of the rect {x, y, w, h} about the pivot offset from the
// rect centre (pixels), in units of pixelsPerUnit.
void SpriteDrawData_BuildQuad(SpriteDrawData* data, const float rect[4], const float pivotOffset[2],
                              float pixelsPerUnit);
// Positions of `count` points relative to the pivot (rect size × normalised
// pivot), in units of pixelsPerUnit; the sub-mesh's vertex count follows.
void SpriteDrawData_SetPositions(SpriteDrawData* data, const float* points, uint32_t count,
                                 const float rectSize[2], const float pivot[2], float pixelsPerUnit);
// Texture coordinates from the positions, while meshDirty is set and the
// texture resolves (or flag 8 allows building without it) and flag 7 is
// clear. Width and height come from the texture.
void SpriteDrawData_UpdateTexCoords(SpriteDrawData* data, const float pivot[2], const float rect[4]);
// The same with the texture's size given (no texture: 0 × 0).
void SpriteDrawData_UpdateTexCoordsForSize(SpriteDrawData* data, const float pivot[2], const float rect[4],
                                           bool textureResolves, int32_t width, int32_t height);
// Device buffers of the mesh, while uploadNeeded is set, on the calling
// thread's device, else the global one.
void SpriteDrawData_Upload(SpriteDrawData* data);

class Sprite;
struct RendererBoundsRecord;
// The sprite's symmetric local bounds into the record's local bounds, and
// the world bounds through the record's matrix: centre M·c, extent
// |column 0|·ex + |column 1|·ey + |column 2|·ez.
void SpriteDrawData_GetRendererBounds(const Sprite* sprite, RendererBoundsRecord* record, bool flipX,
                                      bool flipY, AABB* worldOut);
// Renderer bounds from given local bounds and normalised pivot: a mirrored
// axis uses 1 − pivot; x and y centres move by (2·pivot − 1)·extent and
// extents scale by |pivot − ½| + ½. World bounds through the matrix.
void SpriteDrawData_GetRendererBounds(const AABB& local, const float pivot[2], bool flipX, bool flipY,
                                      const Matrix4x4f& localToWorld, AABB* localOut, AABB* worldOut);

// ---- the sprite's geometry as scripts read and write it ------------------------
//
// Every read holds a reference on the sprite's mesh block while it reads.
// Every write makes the block private to the sprite first (a block shared
// with another sprite is cloned), writes under a reference, and sets the
// sprite's rebuild-request pair. Channels are 0..13; any other reads as
// absent and writes nothing. Counts are the caller's to check.

// A strided run of elements: data, count, the byte offset of the first and
// the stride.
struct StridedDataView {
    uint64_t data;
    uint32_t count;
    uint32_t offset;
    uint32_t stride;
    uint32_t unused;
};
static_assert(sizeof(StridedDataView) == 24 && offsetof(StridedDataView, stride) == 16);

inline constexpr uint32_t kSpriteRecordSize = 64;
inline constexpr uint32_t kSpriteIndexViewStride = 2;

uint32_t SpriteData_GetVertexCount(const Sprite* sprite);
// Vertex count x the stride of stream 0.
uint32_t SpriteData_GetStream0ByteSize(const Sprite* sprite);
bool SpriteData_HasChannel(const Sprite* sprite, int32_t channel);
// The channel's elements among the vertex bytes. The first texture
// coordinates are brought up to date first.
StridedDataView SpriteData_GetChannelView(Sprite* sprite, int32_t channel);
// The index bytes as elements of 4 bytes when the format word is 1, else 2.
StridedDataView SpriteData_GetIndexView(const Sprite* sprite);
// The 64-byte records.
StridedDataView SpriteData_GetRecordView(const Sprite* sprite);
// The channel's values as Mesh_SetVertexChannel takes them, into at most
// `capacity` bytes (see Mesh_GetVertexChannel); the bytes written.
uint64_t SpriteData_ReadChannel(const Sprite* sprite, int32_t channel, void* destination, uint64_t capacity);
// Hands the sprite's vertex streams to buffers for skinning on the device:
// buffer i (null: skipped) receives stream i's bytes (vertex count x its
// stride, from the stream's start) when it is valid and holds them; a
// buffer that cannot is reported and left alone, as are buffers past the
// streams. The number of buffers written.
uint32_t SpriteData_WriteSkinStreams(const Sprite* sprite, GpuBufferObject* const* buffers, uint32_t count);
// Mesh_SetVertexChannel on the sprite's private block; writing the first
// texture coordinates also stops their recomputation from the positions.
void SpriteData_SetChannel(Sprite* sprite, int32_t channel, const void* source);
// count 16-bit indices (2 x count bytes, 16-bit format) and the sub-mesh's
// index count. Both answer false, with nothing written, when the heap
// refused the room (the count may come from a script).
bool SpriteData_SetIndices(Sprite* sprite, const uint16_t* indices, uint32_t count);
bool SpriteData_SetRecords(Sprite* sprite, const void* records, uint32_t count);
// The vertex storage resized to count (kept values stay), the sub-mesh's
// vertex count set and its first vertex reset.
void SpriteData_SetVertexCount(Sprite* sprite, uint32_t count);

}  // namespace orrery
