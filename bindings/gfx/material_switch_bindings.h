// The material entry points that work with names: local switches of the
// material's shader, names switched on and off by id, tags, and the
// material's name lists. The named operations act on the local switch the
// material's shader names so: A enables it, B disables it, the query tests
// it and the integer is its index (-1 when the shader has none of that name).
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

struct LocalSwitchSpace;
struct ScriptObject;

// A local switch as scripts hold it: the switch space of the shader it was
// taken from, its name (a managed string) and its index in the space.
struct ScriptLocalSwitch {
    const LocalSwitchSpace* space;
    ScriptObject* name;
    int32_t index;
};
static_assert(sizeof(ScriptLocalSwitch) == 24);

BindingTable MaterialSwitch_Bindings();
void MaterialSwitch_RegisterBindings();

}  // namespace orrery
