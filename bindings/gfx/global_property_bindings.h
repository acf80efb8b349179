// The global shader property entry points: read and write the engine-wide
// shader values by property id, the built-in vectors and matrices in the
// graphics device's block, the others in the global property sheet.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GlobalProperty_Bindings();
void GlobalProperty_RegisterBindings();

}  // namespace orrery
