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

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/shared_vertex_data.h"
#include "math/culling.h"
#include "serialize/transfer_array_helpers.h"

namespace orrery {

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

}  // namespace orrery
