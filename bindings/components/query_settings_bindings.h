// Entry points of the module queries that take a settings record, and the
// switch of the module's hooks.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable QuerySettingsBindings_Table();
void QuerySettingsBindings_Register();

}  // namespace orrery
