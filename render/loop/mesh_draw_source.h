// The draw-node source of a mesh object, for a mesh drawn with a matrix:
// the DrawNodeMesh that MeshDrawNode_Create takes, whose second pointer (the
// one the payload hands the draw) is the source itself, so the frame's mesh
// draw finds the mesh and draws it from the mesh's own device buffers. Made on first use and kept while the mesh lives; each use takes
// the mesh's current geometry, bounds, submesh and level counts and marks
// the uploads it owes, which the node's item lets the mesh make once before
// the frame draws. Main thread.
//
//   MeshDrawNode_Create(world, MeshDrawSource_For(mesh), &ownerId, layer, 0, 0, subMesh, nullptr);
#pragma once

#include "gfx/mesh_like.h"
#include "render/loop/draw_nodes.h"

namespace orrery {

DrawNodeMesh* MeshDrawSource_For(MeshLike* mesh);
// The mesh object behind a source made by MeshDrawSource_For (a payload's
// second pointer); null for any other pointer (geometry that belongs to no
// mesh object) and once the mesh is destroyed.
MeshLike* MeshDrawSource_Mesh(const void* source);
// Sources alive, those of destroyed meshes still waiting for their frame's
// nodes to go included.
size_t MeshDrawSource_Count();
// Forgets every source (start-up ends): meshes still alive stop being told
// to it.
void MeshDrawSource_Reset();

}  // namespace orrery
