// Entry points of the font module's settings objects, the small records
// made for scripts and the text layouts scripts query.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable FontSettingsBindings_Table();
void FontSettingsBindings_Register();

}  // namespace orrery
