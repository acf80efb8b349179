// Node trees as scripts reach them: creation and destruction, bulk building,
// the per-node queries read from the node table, and the tree's own command
// stream. The node operations scripts call at once (add a node or a span of
// children, release, reparent, reposition, parent, depth, children, user
// value, ancestry, creator tag, and bytes under a non-zero property key)
// forward to the engine's node operations and raise their node errors.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

// A script's span of elements, as the node operations take it.
template <class T>
struct NodeSpan {
    T* data;
    int32_t count;
};

BindingTable NodeTreeBindings_Table();
void NodeTreeBindings_Register();

}  // namespace orrery
