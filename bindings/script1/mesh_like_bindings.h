// The mesh's entry points: vertex channels and streams, submesh index
// ranges per level of detail, buffer usage words, level factors and the
// skin layout. They receive the native mesh; a null one raises the
// argument-null error.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable MeshLike_Bindings();
void MeshLike_RegisterBindings();

}  // namespace orrery
