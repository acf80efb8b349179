// Mesh vertex and index data shared by reference count between meshes,
// renderers and the jobs that fill them. The reference count changes
// atomically; everything else belongs to whoever holds the only writer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr int kVertexChannelCount = 14;
inline constexpr int kVertexChannelPosition = 0;
inline constexpr int kVertexChannelTexCoord0 = 4;
inline constexpr int kVertexStreamCount = 4;
inline constexpr int kVertexChannelSkinWeights = 12;
inline constexpr int kVertexChannelSkinIndices = 13;
inline constexpr uint32_t kVertexChannelMaskSkin = 0x3000;
// Channel ids that Mesh_SetVertexChannel writes; 12 writes the 32-byte skin
// record that covers channels 12 and 13.
inline constexpr int kVertexChannelSettableLast = 12;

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

// Presence of a channel: the whole entry, not only its dimension.
inline bool VertexChannel_IsPresent(const VertexChannel& channel) {
    uint32_t word;
    std::memcpy(&word, &channel, sizeof(word));
    return word != 0;
}

// One sub-mesh: a range of the index buffer and the vertices it uses. Words
// 0-1 are not stored; the stored order is the six values, then the bounds.
struct SubMeshRecord {
    uint32_t indexRangeStart[2];
    float boundsCenter[3];
    float boundsExtent[3];
    uint32_t firstIndex;
    uint32_t indexCount;  // word 9
    uint32_t topology;    // 0 triangles
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;  // word 13
};
static_assert(sizeof(SubMeshRecord) == 56 && alignof(SubMeshRecord) == 4);
static_assert(offsetof(SubMeshRecord, boundsCenter) == 8);
static_assert(offsetof(SubMeshRecord, indexCount) == 36);
static_assert(offsetof(SubMeshRecord, vertexCount) == 52);

// Bounds a new sub-mesh starts with: empty, at the origin.
inline constexpr float kSubMeshDefaultBounds[6] = {0, 0, 0, 0, 0, 0};

struct alignas(16) VertexDataMatrix {
    float m[16];
};
static_assert(sizeof(VertexDataMatrix) == 64);

// A per-mesh value under a name (blend-shape names and their frame indices):
// a blend shape's frames are blendShapeWeights[value, value + frameCount).
struct NamedMeshValue {
    ShortString name;
    uint32_t value;
    uint32_t frameCount;
};
static_assert(sizeof(NamedMeshValue) == 48);
void LabeledArrayElement_Destroy(NamedMeshValue& element);
void LabeledArrayElement_ConstructCopy(NamedMeshValue* element, const NamedMeshValue& source,
                                       MemoryLabel label);

// Optional arrays of the mesh services; allocated with the block's label.
struct SharedVertexDataExtension {
    LabeledArray<uint8_t> arrayA;
    LabeledArray<uint8_t> arrayB;
    LabeledArray<uint8_t> third;  // its service destroys it
    LabeledArray<uint8_t> arrayD;
    LabeledArray<uint8_t> arrayE;
};

// How one vertex moves in a blend-shape frame at full weight.
struct BlendShapeVertexDelta {
    float position[3];
    float normal[3];
    float tangent[3];
};
static_assert(sizeof(BlendShapeVertexDelta) == 36);

// Scripts hold a block by address: it is entered as held from its
// construction until its last reference goes.
inline constexpr HeldKind kSharedVertexDataHeld{"shared vertex data"};
struct SharedVertexData {
    static constexpr const HeldKind& kHeldByScripts = kSharedVertexDataHeld;
    std::atomic<int32_t> refCount;
    MemoryLabel label;
    VertexChannelTable channelTable;
    LabeledArray<uint8_t> vertexBytes;
    uint32_t vertexCount;
    struct IndexBuffer {
        LabeledArray<uint8_t> bytes;  // count = byte size
        uint32_t is32Bit;             // 1: 32-bit indices
    } indexBuffer;
    LabeledArray<SubMeshRecord> subMeshes;
    // The five per-mesh arrays, in declaration order.
    LabeledArray<VertexDataMatrix> matrices;  // bind matrices, by columns
    LabeledArray<NamedMeshValue> namedValues;
    LabeledArray<uint32_t> boneParents;
    LabeledArray<float> boneLengths;
    LabeledArray<uint8_t> meshFlags;
    SharedVertexDataExtension* extension;
    float floatPair[2] = {1.0f, 0.0f};  // a parameter pair; the first is kept above kMeshFloatPairLowerBound
    uint32_t lodCount = 1;              // index ranges per submesh; 1 or less: no level-of-detail data
    // Per submesh, the index range of each level as {first index, index
    // count} (two values per level).
    LabeledArray<LabeledArray<int32_t>> lodRanges;
    // How the device buffers of the vertices and of the indices are used;
    // meshes mark in their own flags which of them changed since the upload.
    uint32_t vertexBufferUsage = 0;
    uint32_t indexBufferUsage = 0;
    // Blend-shape frames, in frame index order (each shape's frames one
    // after another): the weight of each, and blendShapeVertexCount deltas
    // per frame, frame after frame.
    LabeledArray<float> blendShapeWeights;
    LabeledArray<BlendShapeVertexDelta> blendShapeDeltas;
    uint32_t blendShapeVertexCount = 0;
};
inline constexpr float kMeshFloatPairLowerBound = 0.0f;

// Stream records of the layout: the channels each stream carries, where its
// first vertex lies and its bytes per vertex.
struct VertexStreamInfo {
    uint32_t channelMask;
    uint32_t offset;
    uint32_t stride;
};
// Stream s of the table; a stream index above 3 reads as an empty stream.
VertexStreamInfo VertexChannelTable_Stream(const VertexChannelTable& table, int stream);
// Streams with a non-zero channel mask.
int VertexChannelTable_StreamCount(const VertexChannelTable& table);
// Bit c set for every present channel c.
uint32_t VertexChannelTable_ChannelMask(const VertexChannelTable& table);

// Bytes of one component of a vertex format; 0 for an unknown format.
uint32_t VertexFormat_ComponentSize(uint8_t format);
// Bytes of one element of a channel; 0 when absent or unknown.
uint32_t VertexChannel_Size(const VertexChannel& channel);

// Constructs an empty block with one reference in `memory`.
SharedVertexData* SharedVertexData_Construct(void* memory, MemoryLabel label);
// A deep copy of `source` with one reference, in `memory`.
SharedVertexData* SharedVertexData_CopyConstruct(void* memory, const SharedVertexData* source);
// Allocates (alignment 8, the label) and constructs an empty block.
SharedVertexData* SharedVertexData_New(MemoryLabel label);
void SharedVertexData_AddRef(SharedVertexData* data);
// Blocks constructed and not yet destroyed, engine-wide: what every holder
// (meshes, renderers, scripts) has not given back yet.
uint32_t SharedVertexData_LiveCount();
// Drops one reference; the last frees the extension (E, D, third, B, A), the
// array of arrays, the per-mesh arrays, sub-meshes and indices (last declared
// first), the vertex data and the block.
void SharedVertexData_Release(SharedVertexData* data);

// Frees the vertex storage and empties the layout.
void VertexData_Destroy(SharedVertexData* data);
// Re-lays out the streams for `count` vertices and the channel set with
// `add` added and `remove` removed, keeping the values of channels that stay.
// Added channels go to stream 0 (skin weights and indices to a stream of
// their own) in their default form. False (no change) when the layout is
// invalid.
bool VertexData_SetChannels(SharedVertexData* data, uint32_t count, uint32_t add, uint32_t remove);
// Copies vertexCount elements of the channel from a contiguous array: 12
// bytes per vertex for ids 0-1, 16 for 2, 4 for 3, 8 for 4-11 and 32 for 12
// (channels 12 and 13 together). Adds a missing channel first. Ids outside
// 0..12 log an error and change nothing. The block must be unshared.
void Mesh_SetVertexChannel(SharedVertexData* data, int channel, const void* source);
// Bytes per vertex Mesh_SetVertexChannel takes for the channel id (0 for
// an id outside 0..12).
uint32_t Mesh_VertexChannelElementBytes(int channel);
// The reverse of Mesh_SetVertexChannel: vertexCount elements of the channel
// into a contiguous array of `capacity` bytes. Answers the bytes written: 0
// for an absent channel, an id outside 0..12, a stored form too small for
// the element or a destination too small for them all.
uint64_t Mesh_GetVertexChannel(const SharedVertexData* data, int channel, void* destination, uint64_t capacity);

// Container routines of the block's arrays.
void LabeledArray_PushBack56A4(LabeledArray<SubMeshRecord>& array, const SubMeshRecord& record);
void LabeledArray_Realloc64A16(LabeledArray<VertexDataMatrix>& array, uint64_t capacity);
void StringIntArray_AssignRange48(LabeledArray<NamedMeshValue>& array, const NamedMeshValue* begin,
                                  const NamedMeshValue* end);

// Vertices of `count` with exactly the position (3 floats) and first texture
// coordinate (2 floats) channels, interleaved in stream 0.
void SharedVertexData_SetVertexCount(SharedVertexData* data, uint32_t count);
// Sizes the 16-bit index buffer for n indices (2·n bytes).
void FloatPairArray_Resize(SharedVertexData* data, uint32_t indexCount);

// The shared quad data: 4 x quads vertices of position and texture
// coordinate, and 6 x quads 16-bit indices drawing each quad as two
// triangles; one block, grown (never shrunk) as larger counts are asked for.
// Null for 0 quads or more than 16384 (the 16-bit index limit). Main thread.
const SharedVertexData* SharedQuadData_Get(uint32_t quads);

// Replaces the sub-mesh list by one sub-mesh over the first indexCount
// indices and vertexCount vertices, with empty default bounds.
void SharedVertexData_SetSingleSubMesh(SharedVertexData* data, uint32_t indexCount, uint32_t vertexCount);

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
