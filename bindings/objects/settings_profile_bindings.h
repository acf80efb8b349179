// The settings profile entry points: the current profile's fields, its named
// pairs, the profile names and the selection, over the global table.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SettingsProfile_Bindings();
void SettingsProfile_RegisterBindings();

}  // namespace orrery
