// The scripting binding folder (jobs, native memory, the script log and the bridge's records): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder ScriptingBindings_Folder();

}  // namespace orrery
