// The group's entry points over further engine objects: the name hash of an
// object by key (Name_Hash32), and the values of a linked-value source a
// script creates (LinkedValue_Create / _Destroy): a value forwarded while
// both its links are valid, a pair of equal values, a count forwarded
// through its own link, a 16-byte block, a flag stored as 0 or 1 (true only
// when it is 1); and the global switch and record (LinkedValue_ResetRecord:
// sixteen zero words, flag 1). The engine sets the links.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable ShapeBindings_Table();
void ShapeBindings_Register();

}  // namespace orrery
