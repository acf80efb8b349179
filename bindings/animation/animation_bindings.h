// The animation binding folder (animation and the playback graph): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder AnimationBindings_Folder();

}  // namespace orrery
