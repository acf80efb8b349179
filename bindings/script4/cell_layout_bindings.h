// Cell layouts as scripts reach them: the virtual conversions with vectors
// repacked between three script lanes and the engine's four, the checked
// vector setter, the mode and the inverse stride.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

struct ScriptFloat3 {
    float x, y, z;
};
struct ScriptInt3 {
    int32_t x, y, z;
};
struct ScriptBounds6 {
    float values[6];
};

BindingTable CellLayoutBindings_Table();
void CellLayoutBindings_Register();

}  // namespace orrery
