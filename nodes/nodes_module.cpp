#include "nodes/nodes_module.h"

namespace orrery {

// Containers and tag tables belong to the scripts that made them.
bool Nodes_Install() { return true; }

void Nodes_Uninstall() {}

}  // namespace orrery
