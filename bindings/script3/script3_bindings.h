// The third binding folder's tables: the animation module's entry points.
#pragma once

namespace orrery {

// Every table of the folder, in file order.
void BindingsScript3_RegisterBindings();
// The engine services the folder's entry points hand their work to.
bool BindingsScript3_Install();
void BindingsScript3_Uninstall();

}  // namespace orrery
