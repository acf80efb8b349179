// The nodes module's start-up step: nothing is made before a script asks for
// a container; shutting down leaves nothing behind.
#pragma once

namespace orrery {

bool Nodes_Install();
void Nodes_Uninstall();

}  // namespace orrery
