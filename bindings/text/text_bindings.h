// The text binding folder (font faces, glyphs and text layouts): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder TextBindings_Folder();

}  // namespace orrery
