// The third binding folder's tables: the animation module's entry points.
#pragma once

namespace orrery {

// Every table of the folder, in file order.
void BindingsScript3_RegisterBindings();

}  // namespace orrery
