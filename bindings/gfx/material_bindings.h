// The material entry points: materials made from a shader or another
// material, their shader, order and fields, integer and typed property
// tests, the blend of two materials, copies between materials and the
// entry arrays (the saved integers' ids and values, see gfx/material.h).
// The forwarders reach the material's own operations: A stores a float, C
// reads one (0 when absent), D sets a texture by object, E reads a texture's
// instance id, F answers the material's change count, G sets a texture by
// instance id, H re-applies the local switches, the pass forwarder sets up
// a pass of the active technique. The sheet-id operation answers the kind
// of the id's property (-1: none).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Material_Bindings();
void Material_RegisterBindings();

}  // namespace orrery
