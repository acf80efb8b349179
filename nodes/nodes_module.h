// Install and uninstall of the node-tree module. The module keeps no state
// of its own between trees yet beyond the lazily made time origin.
#pragma once

namespace orrery {

bool Nodes_Install();
void Nodes_Uninstall();

}  // namespace orrery
