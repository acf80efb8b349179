// The display module's start-up step: the interface layer's managers exist
// for every context slot; shutting down frees them with what they hold.
#pragma once

namespace orrery {

bool Display_Install();
void Display_Uninstall();

}  // namespace orrery
