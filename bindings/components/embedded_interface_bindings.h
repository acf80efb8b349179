// Scripts reach the operations of embedded interfaces: through the instance
// id a managed object holds (family A), or through the native address of
// the interface's host (class B).
#pragma once

#include "components/embedded_interface.h"
#include "scripting/binding_table.h"

namespace orrery {

BindingTable EmbeddedInterfaceBindings_Bindings();
void EmbeddedInterfaceBindings_RegisterBindings();

}  // namespace orrery
