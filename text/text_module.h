// The text module's start-up step: the font-face service is ready to open
// faces (FreeType itself starts with the first load); shutting down closes
// every face and frees the module's tables and layouts.
#pragma once

namespace orrery {

bool Text_Install();
void Text_Uninstall();

}  // namespace orrery
