// Entry points of the interface layer's appearance records: lifetime,
// fields, and the content calls that apply and measure them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable AppearanceBindings_Table();
void AppearanceBindings_Register();

}  // namespace orrery
