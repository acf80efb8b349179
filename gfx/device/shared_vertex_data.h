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

struct VertexChannel {
  uint8_t stream;
  uint8_t offset;     // byte offset within the stream's vertex
  uint8_t format;     // 0 float32
  uint8_t dimension;  // 0: channel absent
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
};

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
void SharedVertexData_SetSingleSubMesh(SharedVertexData* data, uint32_t indexCount,
                                       uint32_t vertexCount);

// Address of the channel's element for vertex 0, or null when absent; the
// stride of its stream goes to *stride.
uint8_t* SharedVertexData_ChannelBase(SharedVertexData* data, int channel, uint32_t* stride);

}  // namespace orrery
