// The chained display component as scripts reach it: its plain settings,
// colour and chain walks, its display settings resolved through the chain,
// and the generated data sets with their copies into script records.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

struct ScriptColor {
    float r, g, b, a;
};
struct ScriptVector4 {
    float x, y, z, w;
};

BindingTable ChainedComponentBindings_Table();
void ChainedComponentBindings_Register();

}  // namespace orrery
