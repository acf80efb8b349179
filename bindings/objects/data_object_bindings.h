// The script-created data objects' entry points: plain and shared data
// objects bound to the wrappers scripts construct, the shared object's
// floats, ids and arrays (in and out, as arrays and lists), and the flag
// object whose setters refuse a protected object before changing anything.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DataObject_Bindings();
void DataObject_RegisterBindings();

}  // namespace orrery
