// Entry points of the baked rig description and the body rig's fixed
// tables: a rig asset's data, settings and bone values, the side values of
// a rig's users and streams, the pose reset, and the tables by index.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable RigBindings_Table();
void RigBindings_Register();

}  // namespace orrery
