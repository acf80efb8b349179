// The named record and grouped value entry points; all are static.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable NamedRecordBindings_Table();
void NamedRecordBindings_RegisterBindings();

}  // namespace orrery
