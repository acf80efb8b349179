// Services behind the script calls on shared vertex data blocks: the index
// buffer's size and format checked against what the device can hold, and
// byte counts as people read them.
//
//   std::string error;
//   if (!MeshData_ResizeIndexBuffer(block, 1000, 1, &error)) raise(error);
#pragma once

#include <cstdint>
#include <string>

#include "gfx/device/shared_vertex_data.h"

namespace orrery {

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

}  // namespace orrery
