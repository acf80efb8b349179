// The node-tree module's log file and its small entry points: a managed
// handle slot read, an integer stored into a record, the module's callback
// object and an engine-produced integer array.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// The record Record_SetIntField stores into.
struct IntFieldRecord {
    int32_t value;
};

BindingTable ModuleLogBindings_Table();
void ModuleLogBindings_Register();

}  // namespace orrery
