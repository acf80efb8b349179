// The script log entry points: entries with a script log type, source file
// and line, and an engine text formatted with one script value. None raises.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ScriptLog_Bindings();
void ScriptLog_RegisterBindings();

}  // namespace orrery
