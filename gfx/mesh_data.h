// Services behind the script calls on shared vertex data blocks: the index
// buffer's size and format checked against what the device can hold, and
// byte counts as people read them.
//
//   std::string error;
//   if (!MeshData_ResizeIndexBuffer(block, 1000, 1, &error)) raise(error);
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfx/device/shared_vertex_data.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The 48-byte submesh record scripts read and write: the first index
// counted in indices, not bytes; values 1 to 3 the base vertex, first vertex
// and vertex count.
struct SubmeshDescriptor {
    float boundsCenter[3];
    float boundsExtent[3];
    uint32_t topology;
    uint32_t firstIndex;
    uint32_t indexCount;
    uint32_t value1;
    uint32_t value2;
    uint32_t value3;
};
static_assert(sizeof(SubmeshDescriptor) == 48);

inline constexpr const char kMeshDataIndexBufferTooLargeMessage[] =
    "The index buffer would exceed the largest buffer of %s: %s for %d indices of %d bytes";

// "512 B", "4.0 KB", "1.5 MB", "2.0 GB" and so on (powers of 1024).
std::string MeshData_SizeText(uint64_t bytes);

// Index format 1 takes 4 bytes per index, any other 2. The byte size
// (count sign-extended times the index size) must not exceed the device's
// largest buffer: else false with the message in *error and nothing changed.
// The same size and format change nothing; otherwise the format is stored
// and the buffer holds exactly that many bytes (not cleared).
bool MeshData_ResizeIndexBuffer(SharedVertexData* block, int32_t count, int32_t format, std::string* error);

// The indices of a submesh's range copied out as 16-bit (the first form) or
// 32-bit values: the level's range (relative to the submesh's first index)
// when the block has level-of-detail data and level >= 0, else the whole
// submesh; with addBaseVertex the submesh's base vertex is added to each
// (16-bit results wrap). `out` holds room for the range's index count (as
// MeshData_LodIndexCount answers). A submesh or level outside the tables
// copies nothing, and a range is cut at the end of the index buffer.
// Answers the indices written.
uint32_t MeshData_CopyIndices16(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex,
                                int32_t level);
uint32_t MeshData_CopyIndices32(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex,
                                int32_t level);

// Copies count vertices' channels of `mask` from one layout to another
// (each layout's bytes given with their size): a channel both layouts hold
// in the same format takes the components both have; what the target's
// channel has beyond them, and a channel the source lacks or holds in
// another format, is zeroed. Vertices whose channel would lie outside
// either buffer are left alone.
void MeshData_CopyVertices(uint32_t count, uint32_t mask, const VertexChannelTable& sourceLayout,
                           const uint8_t* source, uint64_t sourceBytes, const VertexChannelTable& targetLayout,
                           uint8_t* target, uint64_t targetBytes);


// ---- Edits of a block ------------------------------------------------------

inline constexpr const char kMeshDataIndexRangeMessage[] =
    "Indices from %d, %d of them, do not lie within the %llu indices of the index buffer";
inline constexpr const char kMeshDataVertexBufferTooLargeMessage[] =
    "The vertex data would exceed the largest buffer of %s: %s for %d vertices";

// Writes count indices of the block's index format (4 bytes each for format
// 1, else 2) from `indices` into the index buffer from index `first` on.
// A negative first or count, a range past the buffer or no indices for a
// count answers false with the message in *error and changes nothing.
bool MeshData_WriteIndexRange(SharedVertexData* block, int32_t first, const void* indices, int32_t count,
                              std::string* error);
// Each submesh's bounds become the box of the float positions its indices
// (with its base vertex) reach; a submesh that reaches none, or a block
// without float positions, gets the empty default bounds.
void MeshData_RecalculateBounds(SharedVertexData* block);
// The vertices (with their layout), indices, submeshes and level-of-detail
// ranges go; the bind matrices, named values, the other per-mesh arrays,
// the float pair and the buffer usage words stay.
void MeshData_ClearGeometry(SharedVertexData* block);
// count vertices in the block's layout, the values of those that remain
// kept and new ones zero. A negative count or vertex data larger than the
// device's largest buffer answers false with the message and changes
// nothing.
bool MeshData_ResizeVertexCount(SharedVertexData* block, int32_t count, std::string* error);
// Whether the block's vertex data fills its layout and its submeshes lie
// within its index buffer; else false with the message in *error.
bool MeshData_CheckBlock(const SharedVertexData* block, std::string* error);

// ---- Handing blocks to meshes, and combining meshes ----------------------

class MeshLike;

inline constexpr const char kMeshDataApplyNullMessage[] = "No vertex data block was given to the mesh";
inline constexpr const char kMeshDataApplyLayoutMessage[] =
    "The block's vertex data holds %llu bytes where its layout needs %lld for %u vertices";
inline constexpr const char kMeshDataApplySubmeshMessage[] =
    "Submesh %u of the block runs past the %llu bytes of its index buffer";

// The mesh's geometry becomes a private copy of the block; the block and
// the caller's reference to it stay as they were, so later writes to it do
// not reach the mesh. A null block, a layout its vertex data does not fill
// or a submesh outside the index buffer answers false with the message in
// *error and leaves the mesh unchanged. No flag is defined yet; flags are
// accepted for callers that pass them.
bool MeshData_ApplyBlock(MeshLike* mesh, const SharedVertexData* block, int32_t flags, std::string* error);
// Mesh i takes block i (MeshData_ApplyBlock) for every mesh; `blocks` holds
// one per mesh. Every mesh is tried; the first refusal is the answer.
bool MeshData_ApplyBlocks(std::span<MeshLike* const> meshes, const SharedVertexData* const* blocks, int32_t flags,
                          std::string* error);

// One part of a combined mesh: a submesh of a mesh placed by a matrix
// (columns first), with two vectors that travel with it.
struct alignas(16) MeshCombineEntry {
    EngineObject* mesh = nullptr;  // resolved from the caller's id; null when gone
    uint32_t submesh = 0;
    uint32_t reserved = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float vectorA[4] = {};
    float vectorB[4] = {};
    uint8_t reserved2[16] = {};
};
static_assert(sizeof(MeshCombineEntry) == 128);

inline constexpr const char kMeshCombineNoMeshMessage[] = "Combined part %llu has no mesh";
inline constexpr const char kMeshCombineSubmeshMessage[] =
    "Combined part %llu names submesh %u of a mesh with %llu submeshes";
inline constexpr const char kMeshCombineTopologyMessage[] =
    "Combined part %llu draws with topology %u where the merged submesh draws with %u";
inline constexpr const char kMeshCombineTooLargeMessage[] =
    "The combined mesh would hold more than %u bytes of vertices or of indices";

// The target's geometry becomes the parts one after another: the vertex
// layout of the first part's mesh (a channel another mesh lacks or holds in
// another format is zero there), every vertex of each part's mesh with its
// positions moved by the part's matrix when useMatrices is set, and 32-bit
// indices of each part's submesh shifted to its vertices. mergeSubmeshes
// puts every part into one submesh (their topologies must agree); else each
// part is a submesh of its own. Submesh bounds enclose the positions their
// indices reach. The two vectors are carried, not used. A part without a
// mesh or with a submesh its mesh lacks answers false with the message in
// *error and the target is left unchanged; the target may be one of the
// parts.
bool MeshData_Combine(const LabeledArray<MeshCombineEntry>& entries, MeshLike* target, bool mergeSubmeshes,
                      bool useMatrices, std::string* error);

}  // namespace orrery
