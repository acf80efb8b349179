// The second binding folder's hooks into the engine modules: the renderer
// batch filter's managed-list writer.
#pragma once

namespace orrery {

void BindingsScript2_Install();
void BindingsScript2_Uninstall();

}  // namespace orrery
