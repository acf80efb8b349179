// Scripts read and change single cells of a cell grid (objects, matrix and
// colour palettes, flags and mode), test and count the objects it refers to,
// animate cells, fill boxes and refresh the cells that changed. The grid
// arrives as its native object; object arguments cross as instance ids,
// object results as the objects' wrappers. A missing cell, animation or
// object gives the stated default, never an error. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable CellGridBindings_Bindings();
void CellGridBindings_RegisterBindings();

}  // namespace orrery
