// Install and uninstall of the node-tree module: the time origin of timed
// runs, the module log file, and the table of command graphs, which
// uninstall frees.
#pragma once

namespace orrery {

bool Nodes_Install();
void Nodes_Uninstall();

}  // namespace orrery
