// Install and uninstall of the node module. Containers and tag tables belong
// to the scripts that made them; the module keeps only the lazily made time
// origin of timed runs.
#pragma once

namespace orrery {

bool Nodes_Install();
void Nodes_Uninstall();

}  // namespace orrery
