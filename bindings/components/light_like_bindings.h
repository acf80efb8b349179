// The light component's entry points: one getter and one setter per field
// of its shared settings block (each write policy as the engine side names
// it), the linked texture and linked object, the 32 extra floats, the
// command lists attached per event, and the query of active lights by kind
// and layer. They receive the native light; the runtime refuses a null one.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable LightLike_Bindings();
void LightLike_RegisterBindings();

}  // namespace orrery
