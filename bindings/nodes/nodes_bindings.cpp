#include "bindings/nodes/nodes_bindings.h"

#include "bindings/nodes/graph_command_bindings.h"
#include "bindings/nodes/module_log_bindings.h"
#include "bindings/nodes/node_bindings.h"
#include "bindings/nodes/node_command_list_bindings.h"
#include "bindings/nodes/node_tree_bindings.h"
#include "bindings/nodes/node_view_bindings.h"
#include "bindings/nodes/view_model_flag_bindings.h"
#include "bindings/nodes/view_model_query_bindings.h"

namespace orrery {
namespace {

void RegisterNodesTables() {
    NodeTreeBindings_Register();
    NodeCommandListBindings_Register();
    NodeViewBindings_Register();
    ViewModelFlagBindings_Register();
    ViewModelQueryBindings_Register();
    ModuleLogBindings_Register();
    GraphCommandBindings_Register();
    NodeBindings_Register();
}

}  // namespace

BindingFolder NodesBindings_Folder() { return {"nodes", &RegisterNodesTables, nullptr, nullptr}; }

}  // namespace orrery
