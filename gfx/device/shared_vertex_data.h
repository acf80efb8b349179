// Mesh vertex and index data shared by reference count between meshes,
// renderers and the jobs that fill them. The reference count changes
// atomically; everything else belongs to whoever holds the only writer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/labeled_array.h"

namespace orrery {

inline constexpr int kVertexChannelCount = 14;
inline constexpr int kVertexChannelPosition = 0;
inline constexpr int kVertexChannelTexCoord0 = 4;
inline constexpr int kVertexStreamCount = 4;
inline constexpr int kVertexChannelSkinWeights = 12;
inline constexpr int kVertexChannelSkinIndices = 13;
inline constexpr uint32_t kVertexChannelMaskSkin = 0x3000;

struct VertexChannel {
    uint8_t stream;
    uint8_t offset;     // byte offset within the stream's vertex
    uint8_t format;     // VertexFormat_ComponentSize gives the component size
    uint8_t dimension;  // low 4 bits: components; 0: channel absent
};
static_assert(sizeof(VertexChannel) == 4);

struct VertexChannelTable {
    VertexChannel channels[kVertexChannelCount];
    uint32_t strides[kVertexStreamCount];
    uint32_t streamOffsets[kVertexStreamCount];  // byte offset of each stream in the vertex data
};

// One sub-mesh: a range of the index buffer and the vertices it uses.
struct SubMeshDescriptor {
    uint32_t firstIndex;
    uint32_t indexCount;
    uint32_t topology;  // 0 triangles
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    float boundsCenter[3];
    float boundsExtent[3];
    uint64_t reserved;
};
static_assert(sizeof(SubMeshDescriptor) == 56);

struct alignas(16) VertexDataMatrix {
    float m[16];
};
static_assert(sizeof(VertexDataMatrix) == 64);

struct SharedVertexData {
    std::atomic<int32_t> refCount;
    MemoryLabel label;
    VertexChannelTable channelTable;
    LabeledArray<uint8_t> vertexBytes;
    uint32_t vertexCount;
    struct IndexBuffer {
        LabeledArray<uint8_t> bytes;  // count = byte size
        uint32_t is32Bit;             // 1: 32-bit indices
    } indexBuffer;
    LabeledArray<SubMeshDescriptor> subMeshes;
    LabeledArray<VertexDataMatrix> matrices;  // bind matrices, by columns
};

// Bytes of one component of a vertex format; 0 for an unknown format.
uint32_t VertexFormat_ComponentSize(uint8_t format);
// Bytes of one element of a channel; 0 when absent or unknown.
uint32_t VertexChannel_Size(const VertexChannel& channel);

// A new block with one reference and no vertices.
SharedVertexData* SharedVertexData_Create(MemoryLabel label);
void SharedVertexData_Retain(SharedVertexData* data);
// Drops one reference; the last frees the arrays and the block.
void SharedVertexData_Release(SharedVertexData* data);

// Vertices of `count` with exactly the position (3 floats) and first texture
// coordinate (2 floats) channels, interleaved in stream 0.
void SharedVertexData_SetVertexCount(SharedVertexData* data, uint32_t count);
// Sizes the 16-bit index buffer for n indices (2·n bytes).
void FloatPairArray_Resize(SharedVertexData* data, uint32_t indexCount);

// Replaces the sub-mesh list by one sub-mesh over the first indexCount
// indices and vertexCount vertices, with empty default bounds.
void SharedVertexData_SetSingleSubMesh(SharedVertexData* data, uint32_t indexCount, uint32_t vertexCount);

// A copy with one reference; every array keeps its source's label.
SharedVertexData* SharedVertexData_Clone(const SharedVertexData* source);
// Makes the block the slot points at private to its holder: a shared block
// is cloned and one reference of the original dropped.
void SharedVertexData_Unshare(SharedVertexData** slot);

// Strides from the channels (the end of the widest element of each stream)
// and stream offsets (streams one after another) for `count` vertices.
// Returns the byte size of the vertex data, or -1 when a channel is invalid.
int64_t VertexChannelTable_Layout(VertexChannelTable* table, uint32_t count);
// Sets the vertex count, keeping the channels and the values of the
// vertices that remain; new vertices are zero.
void SharedVertexData_ResizeVertices(SharedVertexData* data, uint32_t count);
// Adds the channels of the mask that are missing (skin weights and indices:
// four floats and four 32-bit ints in a stream of their own) for `count`
// vertices. New values are copied from the defaults, or zero without one.
void VertexData_EnsureChannels(SharedVertexData* data, uint32_t count, uint32_t mask, int reserved,
                               const void* defaultWeights, const void* defaultIndices);

// A channel's elements: first element and step.
struct VertexChannelView {
    uint8_t* data;
    uint32_t stride;
};
// Null with stride 1 for no data, channel -1 or an absent channel.
VertexChannelView* VertexChannel_View(VertexChannelView* out, const VertexChannelTable* table, uint8_t* data,
                                      int channel, uint32_t firstVertex);

// Address of the channel's element for vertex 0, or null when absent; the
// stride of its stream goes to *stride.
uint8_t* SharedVertexData_ChannelBase(SharedVertexData* data, int channel, uint32_t* stride);

}  // namespace orrery
