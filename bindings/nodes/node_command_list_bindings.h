// Node command lists as scripts reach them: creation over a tree's command
// stream, the recording entry points (each true when a record was appended),
// bulk building into the list, the three ways of executing and the list's
// state.
#pragma once

#include <cstdint>

#include "nodes/tree_node_handle.h"
#include "scripting/binding_table.h"

namespace orrery {

// A script's span of handles.
struct TreeNodeHandleSpan {
    TreeNodeHandle* data;
    int32_t count;
};

BindingTable NodeCommandListBindings_Table();
void NodeCommandListBindings_Register();

}  // namespace orrery
