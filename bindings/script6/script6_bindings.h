// The registration of the sixth binding folder: the multi-module component's
// properties and operations and its companion's accessors.
#pragma once

namespace orrery {

// Each area's table, in file order.
void BindingsScript6_RegisterBindings();

}  // namespace orrery
