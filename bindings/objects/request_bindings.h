// The asynchronous request entry points: submitting requests and request
// objects, polling them through versioned handles, reading their results and
// releasing them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable Request_Bindings();
void Request_RegisterBindings();

}  // namespace orrery
