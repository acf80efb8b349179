// Script entry points of asynchronous requests (state tests, abort, the
// owner's runtime handle, release and the pending-error check), of shared
// handle holders, the main-thread test, and the one-line accessors and
// forwarders the binding layer gives core objects.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr int32_t kEngineReturnEight = 8;

BindingTable AsyncRequestBindings();

}  // namespace orrery
