// Install and uninstall of the node-tree module: the time origin of timed
// runs, the module log file, the extension class, and the table of command
// graphs and the extension types, which uninstall frees.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Nodes_Classes();
bool Nodes_Install();
void Nodes_Uninstall();

}  // namespace orrery
