// Cell layouts as scripts reach them: the virtual conversions with vectors
// repacked between three script lanes and the engine's four, the checked
// vector setter, the mode and the inverse stride.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_vectors.h"

namespace orrery {

BindingTable CellLayoutBindings_Table();
void CellLayoutBindings_Register();

}  // namespace orrery
