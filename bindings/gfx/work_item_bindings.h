// Procedural draws and the GPU work-item factories scripts call.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable WorkItem_Bindings();
void WorkItem_RegisterBindings();

}  // namespace orrery
