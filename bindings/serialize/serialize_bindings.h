// The serialize binding folder (the event service, typed values, transfer requests and JSON text): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder SerializeBindings_Folder();

}  // namespace orrery
