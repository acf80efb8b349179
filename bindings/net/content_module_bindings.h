// The content module's remaining entry points: an engine object's stored
// fields written into and read from a script's byte buffer as a tagged
// blob, holders through which native code keeps a managed object alive, and
// the forwarders to the registered content provider.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ContentModuleBindings_Table();
void ContentModuleBindings_Register();

}  // namespace orrery
