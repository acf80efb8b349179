// Install and uninstall of the first binding folder: the hooks through which
// engine modules reach its managed side.
#pragma once

namespace orrery {

void BindingsScript1_Install();
void BindingsScript1_Uninstall();  // harmless twice

}  // namespace orrery
