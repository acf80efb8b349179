// Secure stream connections as scripts reach them: create and destroy the
// handle, send and receive bytes, the sticky error, the value list, the
// role test, reset, the endpoint fields and the settings defaults.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable SecureConnectionBindings_Table();
void SecureConnectionBindings_Register();

}  // namespace orrery
