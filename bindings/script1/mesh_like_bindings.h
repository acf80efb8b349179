// The mesh's entry points: vertex channels and streams, submesh index
// ranges per level of detail, indices and triangles copied out, buffer
// usage words, level factors, the skin layout and blend shapes by name.
// They receive the native mesh; a null one raises the argument-null error.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable MeshLike_Bindings();
void MeshLike_RegisterBindings();

}  // namespace orrery
