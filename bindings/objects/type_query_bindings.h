// Entry points that answer questions about managed types through the
// runtime, resolve and query names through the engine's name service, read
// the named table (under its reader count), set the script thread value,
// add named registry entries, write script messages into the engine log and
// build the default record's managed form.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable TypeQuery_Bindings();
void TypeQuery_RegisterBindings();

}  // namespace orrery
