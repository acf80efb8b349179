#include "nodes/node_tree_extension_transfer.h"
#include "nodes/nodes_module.h"

#include "nodes/command_graph.h"
#include "nodes/module_log_file.h"
#include "nodes/node_tree_extension.h"
#include "nodes/timed_loop.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

// The time origin is taken at start-up so timed runs measure from a fixed
// point rather than from whichever script asks first.
std::span<const EngineClass> Nodes_Classes() {
    static const EngineClass kClasses[] = {
        {NodeTreeExtension_Class(), ORRERY_STORED_CLASS_ENTRIES(NodeTreeExtension, NodeTreeExtension_Transfer)},
    };
    return kClasses;
}

bool Nodes_Install() {
    EngineClasses_Register(Nodes_Classes());
    TimedLoop_Origin();
    ModuleLogFile_Install();
    return true;
}

void Nodes_Uninstall() {
    ModuleLogFile_Uninstall();
    GraphTable_DestroyAll();
    ExtensionTypeRegistry_Clear();
    EngineClasses_Unregister(Nodes_Classes());
}

}  // namespace orrery
