// Entry points of the rotation helpers and of an animated body's pose reads:
// rotating and normalising, the world rotation up a transform chain, the
// body's rotations, goals and centre of mass, and a component's angle.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable BodyBindings_Table();
void BodyBindings_Register();

}  // namespace orrery
