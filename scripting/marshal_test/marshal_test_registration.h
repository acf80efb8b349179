// The registration table of the marshalling self-test module: every entry
// point under its managed method name, bound with the runtime in one fixed
// order, every binding hook seeing each pair first.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable MarshalTest_Bindings();
// Publishes the table through BindingTable_Register.
void MarshalTest_RegisterBindings();

}  // namespace orrery
