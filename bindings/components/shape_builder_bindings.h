// Entry points of the shape builder: lifetime, reset, groups, bounds, the
// summary and the builder's own operations.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ShapeBuilderBindings_Table();
void ShapeBuilderBindings_Register();

}  // namespace orrery
