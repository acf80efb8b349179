// Entry points of the values a script job reads and writes during an
// animation pass: parameter references, single and in bulk, and the bound
// scene transforms and properties.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// The invalid-operation error of a stream context that belongs to no pass.
inline constexpr char kNoPassMessage[] = "The stream context belongs to no animation pass";

BindingTable StreamValueBindings_Table();
void StreamValueBindings_Register();

}  // namespace orrery
