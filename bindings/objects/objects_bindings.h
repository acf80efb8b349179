// The objects binding folder (the object model, its services and application state): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder ObjectsBindings_Folder();

}  // namespace orrery
