// The stored form of a mesh, the project's own, version 1: its geometry as
// the setters and the engine's mesh operations leave it. In order: the
// submeshes (index ranges, topology, vertex ranges, bounds), the index
// format and index bytes, the vertex data (count, channel layout, bytes),
// the bind matrices, the blend shapes (names with their frames, the frame
// weights, the vertex count of a frame and the deltas as nine floats a
// vertex: position, normal, tangent), the level count and each submesh's
// level ranges, the level factors and the two buffer usage words.
//
// The device buffers, the uploads owed to them and the derived skin are
// run-time state: a mesh that is read owes both uploads and derives its skin
// again. Stored data that does not hold together (bytes that are no whole
// number of indices, blend-shape frames past the weights, level factors a
// setter refuses) fails the stream and leaves the mesh empty.
#pragma once

#include "gfx/mesh_like.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kMeshLikeVersion = 1;

ORRERY_DECLARE_TRANSFER(MeshLike);

}  // namespace orrery
