// Drawable elements and flag components as scripts reach them: vectors,
// clip, flags, object lists, named entries and the reference, each setter
// recording its change bits.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DrawElementBindings_Table();
void DrawElementBindings_Register();

}  // namespace orrery
