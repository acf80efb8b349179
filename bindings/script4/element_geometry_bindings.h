// Element geometry as scripts reach it: an index list for an array, and
// vertex records expanded from managed lists by an index list.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kElementIndexError[] = "Vertex index %d is outside the vertex lists";

BindingTable ElementGeometryBindings_Table();
void ElementGeometryBindings_Register();

}  // namespace orrery
