// The mesh's entry points: vertex channels and streams, submesh index
// ranges per level of detail, indices and triangles copied out and written,
// the device buffers, buffer usage words, level factors, the skin layout
// and the skin derived from it, blend shapes with their frames, and the
// bind matrices. They receive the native mesh; a null one raises the
// argument-null error.
//
// A buffer access first uploads what the mesh still owes the device (any
// pending upload, and the first access of all), so a script never reads a
// buffer older than its mesh. Buffer kinds: at most 0 the first vertex
// buffer, 1 the index buffer, 2 the vertex buffer of the skin stream; the
// mesh keeps nothing else on the device, so the other kinds (3 and 4 read
// as 4, 5 and above as 0xFF) raise as a missing buffer does.
//
// Blend shapes keep their frames in weight order; clearing them releases
// nothing on the device, which holds no copy of them. A shape's extent is
// the largest position delta of its frames per axis. The derived skin
// (influence count, per-vertex influence counts, the influences) comes
// from the skin weight and bone channels; no entry point gives a mesh a
// skin of varying influence counts, so the influence limit is always the
// weights channel's dimension. The skin records are the 32-byte weights and
// bones of each vertex; the bind matrices are the mesh's own array.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable MeshLike_Bindings();
void MeshLike_RegisterBindings();

}  // namespace orrery
