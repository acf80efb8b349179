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

#include "gfx/device/shared_vertex_data.h"
#include "objects/identity/engine_object.h"

namespace orrery {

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
// renderer uploads it before the mesh is next drawn.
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

}  // namespace orrery
