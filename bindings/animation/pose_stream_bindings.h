// Entry points of the pose a script job reads and writes during an
// animation pass: bones' local transforms and written marks, the step
// value, the rig test, the root's motion and position, and the body rig's
// pose, grouped values and goals.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PoseStreamBindings_Table();
void PoseStreamBindings_Register();

}  // namespace orrery
