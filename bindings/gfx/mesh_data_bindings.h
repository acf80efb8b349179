// Script entry points on shared vertex data blocks: the vertex layout
// (channels and streams), the index buffer, submesh descriptors, and new
// blocks and their release. Scripts hold raw block pointers. Channel,
// stream and submesh indices outside their tables never read outside them:
// the accessors answer 0 or -1, the submesh copy raises the argument error.
#pragma once

#include <cstdint>

#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_data.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr uint16_t kMeshDataBlockLabel = 18;
inline constexpr const char kMeshDataSubmeshMessage[] = "Submesh index %d is out of range";


bool VertexLayout_HasChannel(const SharedVertexData* block, int32_t channel);
int32_t VertexLayout_ChannelDimension(const SharedVertexData* block, int32_t channel);
int32_t VertexLayout_ChannelFormat(const SharedVertexData* block, int32_t channel);
// -1 for an absent channel.
int32_t VertexLayout_ChannelStream(const SharedVertexData* block, int32_t channel);
int32_t VertexLayout_ChannelOffset(const SharedVertexData* block, int32_t channel);
uint32_t VertexLayout_VertexCount(const SharedVertexData* block);
int64_t VertexLayout_StreamCount(const SharedVertexData* block);
// Null for a stream outside the table.
uint8_t* VertexLayout_StreamOffset(SharedVertexData* block, int32_t stream);
int64_t VertexLayout_StreamSize(const SharedVertexData* block, int32_t stream);
uint32_t VertexLayout_StreamStride(const SharedVertexData* block, int32_t stream);

uint32_t MeshData_IndexFormat(const SharedVertexData* block);
uint8_t* MeshData_IndexData(SharedVertexData* block);
int64_t MeshData_IndexByteCount(const SharedVertexData* block);
uint32_t MeshData_SubmeshCount(const SharedVertexData* block);
void MeshData_GetSubmesh(const SharedVertexData* block, int32_t submesh, SubmeshDescriptor* out);
// Raises the argument error when the buffer would exceed the device's
// largest buffer; see MeshData_ResizeIndexBuffer.
void MeshData_SetIndexParams(SharedVertexData* block, int32_t count, int32_t format);

inline constexpr const char kMeshDataLevelMessage[] = "Level-of-detail level %d is out of range";
inline constexpr const char kMeshDataLodRangeMessage[] =
    "The index range (first %u, count %u) runs past the %u indices of its submesh";
inline constexpr const char kMeshDataFloatPairMessage[] = "The first value must be greater than %g";
inline constexpr int32_t kMeshDataLodUncheckedRange = 0x10;

struct MeshIndexRange {
    uint32_t firstIndex;
    uint32_t indexCount;
};
static_assert(sizeof(MeshIndexRange) == 8);

uint32_t MeshData_LodCount(const SharedVertexData* block);
// With level-of-detail data and a level of 0 or more, the count of that
// level's range; otherwise the submesh's index count (0 outside the tables).
uint32_t MeshData_LodIndexCount(const SharedVertexData* block, int32_t submesh, int32_t level);
// The level's range; without level-of-detail data {0, the submesh's count}.
void MeshData_GetLodRange(const SharedVertexData* block, int32_t submesh, int32_t level, MeshIndexRange* out);
// Checked in order: the submesh, the level, then (unless flags has 0x10) that
// the range ends within the submesh's indices; nothing is stored on an error.
void MeshData_SetLodRange(SharedVertexData* block, int32_t submesh, int32_t level, const MeshIndexRange* range,
                          int32_t flags);
void MeshData_GetFloatPair(const SharedVertexData* block, float* out);
// The first value must be above kMeshFloatPairLowerBound (NaN is refused).
void MeshData_SetFloatPair(SharedVertexData* block, const float* pair);

// count new empty blocks (label 18) into out; nothing for count <= 0.
void MeshData_AllocateArray(SharedVertexData** out, int32_t count);
// Gives back one reference of each block; the last one destroys it. Null
// entries are skipped.
void MeshData_ReleaseArray(SharedVertexData** blocks, int32_t count);
// The submesh's (or its level's) indices into out as elementSize-byte
// values (MeshData_CopyIndices16 / 32); another element size does nothing.
void MeshData_IndicesBySize(const SharedVertexData* block, int32_t submesh, int32_t level, uint8_t addBaseVertex,
                            int32_t elementSize, void* out);
// The block's values of the channel into data, packed as format × dimension
// per vertex (MeshData_CopyVertices).
void MeshData_CopyChannel(const SharedVertexData* block, int32_t channel, uint8_t format, uint8_t dimension,
                          void* data);

// Blocks alive engine-wide (SharedVertexData_LiveCount): what holders have
// not given back, so a script can see its own releases balance.
uint32_t MeshData_GlobalValue();

// ---- Block services ---------------------------------------------------------
// Indices into the index buffer from index `first` on
// (MeshData_WriteIndexRange); a range outside the buffer raises the
// argument error and writes nothing.
void MeshData_RangeOp(SharedVertexData* block, int32_t first, const void* indices, int32_t count);
struct MeshDataSpan {
    const void* data;
    int32_t count;
};
static_assert(sizeof(MeshDataSpan) == 16);
void MeshData_RangeOpSpan(SharedVertexData* block, int32_t first, MeshDataSpan indices);
// The submeshes' bounds from the positions they reach
// (MeshData_RecalculateBounds).
void MeshData_ServiceB(SharedVertexData* block);
// The block's vertices, indices, submeshes and levels go
// (MeshData_ClearGeometry).
void MeshData_ServiceC(SharedVertexData* block);
// count vertices in the block's layout (MeshData_ResizeVertexCount); a
// negative count or one past the device's largest buffer raises.
void MeshData_ServiceD(SharedVertexData* block, int32_t count);

// ---- Blocks of meshes, and meshes -------------------------------------------
class MeshLike;

inline constexpr const char kMeshDataCountMessage[] = "Count %d is outside the %u meshes of the array";

// The mesh's own block with one more reference into *out.
void MeshData_Acquire(MeshLike* mesh, SharedVertexData** out);
// The same for the first count meshes of the managed array. Every element
// is checked (a mesh, not null nor destroyed among the first count) and
// count against the array's length before any reference is taken; nothing
// for count <= 0.
void MeshData_AcquireArray(ScriptObject* meshes, SharedVertexData** out, int32_t count);
// A private copy of the mesh's block (allocated with the mesh's label) with
// one reference into *out.
void MeshData_AcquireWritableCopy(MeshLike* mesh, SharedVertexData** out);
// The mesh takes a copy of the block (MeshData_ApplyBlock); its error is
// raised.
void MeshData_Apply(MeshLike* mesh, const SharedVertexData* block, int32_t flags);
// Mesh i takes block i for the first count meshes, checked as
// MeshData_AcquireArray checks; the first error is raised after the loop.
void MeshData_ApplyEach(ScriptObject* meshes, SharedVertexData* const* blocks, int32_t count, int32_t flags);

// Mesh i takes block i for every mesh of the managed array (checked as
// MeshData_AcquireArray checks, over its whole length; blocks holds one per
// mesh); the first error is raised after them all. A null array does
// nothing.
void MeshData_ApplyArray(ScriptObject* meshes, SharedVertexData* const* blocks, int32_t flags);
// Each entity of the managed array (null elements skipped, others checked
// to be entities first) whose components include a draw element gives its
// first one; every one found draws one private copy of the block
// (DrawElements_ApplyBlock). A null or broken block raises the argument
// error and changes no element.
void MeshData_ApplyToComponents(ScriptObject* entities, const SharedVertexData* block);

inline constexpr const char kMeshSubmeshTopologyMessage[] = "Submesh index %d is outside the mesh's %u submeshes";
// The topology of the mesh's submesh; an index outside the submeshes raises
// the argument error.
uint32_t Mesh_SubmeshTopology(MeshLike* mesh, int32_t submesh);

// One part to combine as scripts hand it in: a mesh by instance id, its
// submesh, where it goes and two vectors.
struct MeshCombineInput {
    int32_t meshId;
    uint32_t submesh;
    float matrix[16];
    float vectorA[4];
    float vectorB[4];
};
static_assert(sizeof(MeshCombineInput) == 104);
struct MeshCombineSpan {
    const MeshCombineInput* data;
    int32_t count;
};
// The target becomes the parts (MeshData_Combine with a as the merge of the
// submeshes and b as the use of the matrices); the vectors are carried only
// with copyVectors. A negative count combines nothing.
void Mesh_Combine(MeshLike* target, MeshCombineSpan parts, bool a, bool b, bool copyVectors);

// Finishing edits of a mesh: both entries of the float pair set to value (a
// value the first entry refuses raises the argument error after the
// second is stored); the vertex or index buffer owed to the device again;
// bounds recalculated then both buffers owed; each of those two alone.
inline constexpr const char kMeshFloatPairValueMessage[] = "The first value must be greater than %g, not %g";
void ServiceForward_Pair(MeshLike* mesh, float value);
void ServiceForward_A(MeshLike* mesh);
void ServiceForward_B(MeshLike* mesh);
void ServiceForward_TwoStep(MeshLike* mesh);
void ServiceForward_First(MeshLike* mesh);
void ServiceForward_Second(MeshLike* mesh);

BindingTable MeshDataBindings();

}  // namespace orrery
