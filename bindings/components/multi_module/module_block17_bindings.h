// Module block 17 of MultiModuleComponent as scripts reach it: a
// non-negative value, and an object filter of a mode, a layer mask and a
// checked id list. The filter reads in the getter frame (false without a
// component); the list operations raise for a null component, count and
// get at included, and none runs the live check.
#pragma once

#include "bindings/components/multi_module/module_binding_frame.h"
#include "scripting/binding_table.h"

namespace orrery {

BindingTable Module17Bindings_Table();
void Module17Bindings_Register();

}  // namespace orrery
