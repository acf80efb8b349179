// Meshes: engine objects whose whole geometry (vertex layout and data,
// indices, submeshes, level-of-detail ranges) is one shared vertex data
// block, which renderers and scripts may hold too. A mesh always holds one
// reference to a block; what it is handed is copied or shared, never taken
// from the giver.
//
//   MeshLike* mesh = ...;
//   SharedVertexData_AddRef(mesh->data);   // a reader's own reference
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device/shared_vertex_data.h"
#include "gfx/gpu_buffer_object.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class MeshLike;

// The device buffers of a mesh: its index buffer and one vertex buffer per
// vertex stream (null where the stream is empty). Buffer objects scripts
// hold around them keep the block alive; the mesh marks a block it has
// replaced or dropped unavailable, and the last reference releases the
// device buffers.
class MeshBuffers : public GpuBufferOwnerBlock {
public:
    explicit MeshBuffers(uint16_t label) : GpuBufferOwnerBlock(label) {}
    ~MeshBuffers() override;
    GpuBuffer* index = nullptr;
    GpuBuffer* vertex[kVertexStreamCount] = {};
};

// Told about a mesh it listens to: second virtual when its geometry changed
// as a whole (MeshLike_NotifyChanged).
class MeshLikeListener {
public:
    virtual void OnMeshDestroyed(MeshLike* mesh) = 0;
    virtual void OnMeshChanged(MeshLike* mesh) = 0;

protected:
    ~MeshLikeListener() = default;
};

// One skin influence of a vertex: a weight and the bone it follows.
struct MeshBoneWeight {
    float weight;
    int32_t bone;
};
static_assert(sizeof(MeshBoneWeight) == 8);

// The mesh's skin as influences of varying count, derived from the skin
// channels on first use: per vertex its influence count, and every
// influence, vertex after vertex. Empty (count 0) until built.
struct MeshSkinCache {
    uint64_t count = 0;  // influences
    LabeledArray<uint8_t> perVertex;
    LabeledArray<MeshBoneWeight> weights;
};

class MeshLike : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    // Starts with an empty block of its own label.
    explicit MeshLike(uint16_t label);
    ~MeshLike() override;
    SharedVertexData* data = nullptr;  // one reference held; never null
    // Uploads still owed to the device buffers, and which buffer usage
    // words changed since (kMeshVertexUsageChanged, kMeshIndexUsageChanged);
    // kMeshQuietChanges keeps script edits from notifying.
    uint8_t pendingVertexUpload = 0;
    uint8_t pendingIndexUpload = 0;
    uint32_t uploadFlags = 0;
    MeshBuffers* buffers = nullptr;  // one reference held; null until first synced
    std::vector<MeshLikeListener*> listeners;
    MeshSkinCache skinCache;
};

inline constexpr uint32_t kMeshVertexUsageChanged = 0x1;
inline constexpr uint32_t kMeshIndexUsageChanged = 0x2;
inline constexpr uint32_t kMeshQuietChanges = 0x20;

ClassRecord* MeshLike_Class();

// The mesh holds `block` (one reference taken) in place of its own, whose
// reference it gives back.
void MeshLike_SetData(MeshLike* mesh, SharedVertexData* block);

// Makes the mesh's block its own before a write: a block others hold too is
// copied first, so they keep what they had.
void MeshLike_PrepareWrite(MeshLike* mesh);

// ---- Edits that finish a mesh ----------------------------------------------

// Entry index (0 or 1) of the block's float pair := value. The first entry
// must stay above kMeshFloatPairLowerBound (NaN is refused): false, and
// nothing stored, for a refused value or an index outside the pair.
bool MeshLike_SetFloatPairValue(MeshLike* mesh, int32_t index, float value);
// The vertex buffer, or the index buffer, is owed to the device again: the
// renderer uploads it before the mesh is next drawn. Changed vertices also
// drop the derived skin.
void MeshLike_MarkVerticesChanged(MeshLike* mesh);
void MeshLike_MarkIndicesChanged(MeshLike* mesh);
// Both buffers owed to the device.
void MeshLike_UploadGeometry(MeshLike* mesh);
// The submeshes' bounds from the positions they reach
// (MeshData_RecalculateBounds), on the mesh's own copy of a shared block.
void MeshLike_RecalculateBounds(MeshLike* mesh);

// ---- Channels, streams and submeshes as scripts read them ----------------

// A present channel: its index in the table, format, dimension and the
// first stream whose channel mask holds it (-1 for none).
struct MeshChannelInfo {
    int32_t channel = -1;
    int32_t format = 0;
    int32_t dimension = 0;
    int32_t stream = -1;
};
static_assert(sizeof(MeshChannelInfo) == 16);

// The n-th present channel in table order (n counts present channels
// only); false for n at or beyond the present count.
bool MeshLike_GetChannelInfo(const SharedVertexData* data, int32_t n, MeshChannelInfo* out);
// The first of the four streams whose channel mask has the channel's bit;
// -1 for an absent channel or one outside the table.
int32_t MeshLike_ChannelStream(const VertexChannelTable& table, int32_t channel);

// Whether the submesh's ranges come from the level-of-detail table: the
// block has more than one level and a level (>= 0) is asked for.
bool MeshLike_UsesLevels(const SharedVertexData* data, int32_t lod);
// The level's {first index relative to the submesh, index count}, null when
// the block holds no such entry. The caller checks the submesh.
const int32_t* MeshLike_LevelRange(const SharedVertexData* data, uint32_t submesh, int32_t lod);

// Bytes of one index: 4 for index format 1, else 2.
inline uint32_t MeshLike_IndexSize(const SharedVertexData* data) { return data->indexBuffer.is32Bit == 1 ? 4 : 2; }

// Of a submesh the block holds (level as for MeshLike_UsesLevels): its first
// index, index count and triangles. Triangles by topology: lists count / 3,
// strips their non-degenerate triangles over the stored indices (cut at the
// end of the index buffer), quads two for every four indices, lines and
// points none. With levels, the level's count / 3.
uint32_t MeshLike_IndexStart(const SharedVertexData* data, uint32_t submesh, int32_t lod);
uint32_t MeshLike_IndexCount(const SharedVertexData* data, uint32_t submesh, int32_t lod);
uint32_t MeshLike_TriangleCount(const SharedVertexData* data, uint32_t submesh, int32_t lod);

// n submeshes: those beyond n go (with their level ranges), new ones are
// empty ranges at the start of the index buffer with the default bounds.
void MeshLike_SetSubmeshCount(MeshLike* mesh, uint32_t count);

// Weights per vertex the skin channel holds: its dimension, 0 without the
// channel. A weights channel that does not fit its stream (stream past the
// table, element beyond the stream's stride) gives 0 and sets *inconsistent.
uint32_t MeshLike_MaxInfluences(const SharedVertexData* data, bool* inconsistent);

// ---- Indices and blend shapes ---------------------------------------------

// A submesh's indices as 32-bit values (at the level, as for
// MeshLike_UsesLevels), its base vertex added when asked; a range running
// past the index buffer is cut there. `out` is resized to what was copied.
void MeshLike_CopyIndices(const SharedVertexData* data, uint32_t submesh, bool addBaseVertex, int32_t lod,
                          LabeledArray<uint32_t>* out);
// Every submesh's indices, one submesh after another.
void MeshLike_CopyAllIndices(const SharedVertexData* data, bool addBaseVertex, int32_t lod,
                             LabeledArray<uint32_t>* out);
// A submesh's indices as a triangle list: lists (and any level) as they are
// cut to whole triangles, strips unrolled without their degenerate
// triangles, each quad a b c d as a b c and a c d; lines and points give
// none.
void MeshLike_CopyTriangles(const SharedVertexData* data, uint32_t submesh, bool addBaseVertex, int32_t lod,
                            LabeledArray<uint32_t>* out);

// Blend shapes are the block's named values: each shape's name with its
// first frame index. The shape of that name, or -1.
int32_t MeshLike_FindBlendShape(const SharedVertexData* data, const char* name, uint64_t length);

// ---- Device buffers ---------------------------------------------------------

// Uploads what is owed: the index data and each vertex stream go to device
// buffers of their size (buffers of another size, or a missing block, give a
// new block; the old one is marked unavailable and released), the pending
// uploads and the usage-changed marks are cleared. Without a device nothing
// changes.
void MeshLike_SyncBuffers(MeshLike* mesh);
// What a buffer access syncs first: an upload still owed, or no block yet.
bool MeshLike_NeedsSync(const MeshLike* mesh);
// The mesh's device buffers with what is owed uploaded first (nothing when
// nothing changed since the last upload): what a script's buffer access and
// a renderer's draw both start from. Null without a device.
MeshBuffers* MeshLike_EnsureBuffers(MeshLike* mesh);
// One draw of submesh `submesh` (at level `lod`, as for MeshLike_UsesLevels)
// from the mesh's device buffers: its vertex streams, its index buffer and
// the layout of its channel table, after what is owed is uploaded. The range
// carries the submesh's topology (a level's is a triangle list), its index
// range in indices, its base vertex and first vertex. False,
// nothing drawn, for a submesh the mesh lacks, one without indices, or
// without device buffers.
bool MeshLike_DrawSubmesh(MeshLike* mesh, uint32_t submesh, int32_t lod);
// Vertex buffers present from the first on (at most four).
int32_t MeshLike_VertexBufferCount(const MeshLike* mesh);
// Buffer kinds: 0 the first vertex buffer, 1 the index buffer, 2 the vertex
// buffer of the skin stream; the mesh keeps no other kind (4: blend
// shapes, 0xFF: none) on the device, so those answer null, as does a kind
// whose buffer is empty.
GpuBuffer* MeshLike_FindBuffer(const MeshLike* mesh, int32_t kind);
// The block's slot of a device buffer (-1 the index buffer, else its
// stream); -2 for one the block does not hold.
int32_t MeshBuffers_SlotOf(const MeshBuffers* buffers, const GpuBuffer* buffer);
// A buffer object around buffer `slot` of the block (-1: the index buffer,
// 0..3 a vertex buffer) for scripts, allocated at the caller's file and
// line; null for an empty slot.
GpuBufferObject* MeshLike_WrapBuffer(MeshBuffers* buffers, int32_t slot, const char* file, int line);
// The index buffer's device buffer (count = indices, stride = index bytes)
// and vertex stream i's (count = vertices, stride = the stream's stride).
GpuBuffer* MeshBuffers_Slot(MeshBuffers* buffers, int32_t slot);

// ---- Listeners and notification --------------------------------------------

void MeshLike_AddListener(MeshLike* mesh, MeshLikeListener* listener);
void MeshLike_RemoveListener(MeshLike* mesh, MeshLikeListener* listener);
// The mesh changed as a whole: its change notification, then (unless
// kMeshQuietChanges) every listener in order.
void MeshLike_NotifyChanged(MeshLike* mesh);

// ---- Index writes ---------------------------------------------------------------

// Submesh s's indices become [begin, end) with base vertex `baseVertex`: the
// index buffer keeps every other submesh's indices, in order, and the
// submeshes follow one another in it; s's levels become the whole new
// range. Each index plus the base vertex must name a vertex of the mesh, and
// one above 0xFFFF needs 32-bit indices: else false with the message and
// nothing changed. With recalculateBounds the submesh bounds follow.
bool MeshLike_SetIndexRange32(MeshLike* mesh, const uint32_t* begin, const uint32_t* end, int32_t submesh,
                              bool recalculateBounds, int32_t baseVertex, std::string* error);
bool MeshLike_SetIndexRange16(MeshLike* mesh, const uint16_t* begin, const uint16_t* end, int32_t submesh,
                              bool recalculateBounds, int32_t baseVertex, std::string* error);

// Stores submesh s (which the mesh has) as `record` says, its first index
// a byte offset: its indices must lie in the index buffer and its topology
// be one of the six (0..5); else false with the message and nothing
// changed.
bool MeshLike_SetSubmeshRecord(MeshLike* mesh, int32_t submesh, const SubMeshRecord& record, std::string* error);
// count indices of the mesh's format from data + dataStart indices into the
// index buffer from index bufferStart on (MeshData_WriteIndexRange, on the
// mesh's own block); a negative data start is refused the same way.
bool MeshLike_WriteIndexData(MeshLike* mesh, const void* data, int32_t dataStart, int32_t bufferStart,
                             int32_t count, std::string* error);

// ---- Blend-shape frames -------------------------------------------------------

// Adds a frame of `weight` to the named shape (a new shape at the end when
// none has the name): vertex deltas for every vertex, normal and tangent
// deltas for every vertex or none (null). A frame's weight must be finite
// and above the shape's last one; the deltas must be as many as the
// vertices, and as many as the frames already held were made for. Else false
// with the message and nothing changed.
bool MeshLike_AddBlendShapeFrame(MeshLike* mesh, const char* name, uint64_t nameLength, float weight,
                                 const float* vertices, uint64_t vertexCount, const float* normals,
                                 uint64_t normalCount, const float* tangents, uint64_t tangentCount,
                                 std::string* error);
// Frame j of shape i (both checked by the caller): its deltas into the
// given arrays (each null or of room for `room` vectors; at most the
// frame's vertices are copied). Answers the vectors each array received.
uint64_t MeshLike_CopyBlendShapeFrame(const SharedVertexData* data, uint32_t shape, uint32_t frame, float* vertices,
                                      float* normals, float* tangents, uint64_t room);
// Every shape and frame go, on the mesh's own block.
void MeshLike_ClearBlendShapes(MeshLike* mesh);
// How far shape i moves a vertex along each axis at most (the largest
// position delta of its frames, per axis).
void MeshLike_BlendShapeExtent(const SharedVertexData* data, uint32_t shape, float out[3]);

// ---- Skin ----------------------------------------------------------------------

// Skin weights present (the weights channel of the layout).
bool MeshLike_HasSkin(const SharedVertexData* data);
// Fills the mesh's skin cache from the skin channels: a vertex's influences
// are its non-zero weights in channel order.
void MeshLike_BuildDerivedCache(MeshLike* mesh);
// A vertex's skin as the skin channels store it: four weights, then the
// four bones they follow.
struct MeshSkinRecord {
    float weights[4];
    int32_t bones[4];
};
static_assert(sizeof(MeshSkinRecord) == 32);
// One record per vertex into `out`; empty without skin channels that fit
// the layout (four float weights with four 32-bit bone indices after them).
void MeshLike_CopyRecords(const SharedVertexData* data, LabeledArray<MeshSkinRecord>* out);

// The bind matrices become `count` matrices from `matrices` (none for 0).
void MeshLike_SetBindMatrices(MeshLike* mesh, const VertexDataMatrix* matrices, uint64_t count);

}  // namespace orrery
