// Entry points of the font-face module's state, loaders and face queries.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable FaceServiceBindings_Table();
void FaceServiceBindings_Register();

}  // namespace orrery
