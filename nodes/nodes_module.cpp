#include "nodes/nodes_module.h"

#include "nodes/command_graph.h"
#include "nodes/module_log_file.h"
#include "nodes/timed_loop.h"

namespace orrery {

// The time origin is taken at start-up so timed runs measure from a fixed
// point rather than from whichever script asks first.
bool Nodes_Install() {
    TimedLoop_Origin();
    ModuleLogFile_Install();
    return true;
}

void Nodes_Uninstall() {
    ModuleLogFile_Uninstall();
    GraphTable_DestroyAll();
}

}  // namespace orrery
