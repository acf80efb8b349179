// Command blocks of the processing graphs as scripts fill them: every
// handle checked (graph, then block, then target), each command built in a
// pooled 128-byte record and appended, and the few calls that act on the
// graph at once. The graph's outputs are read by index (value, clock) and
// by the block that produced them.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kGraphHandleError[] = "The graph handle is not valid";
inline constexpr const char kGraphInvalidHandleError[] = "The handle is not valid or was released";
inline constexpr const char kGraphRootNodeError[] = "The graph's root node cannot be used here";
inline constexpr const char kGraphKeyClockError[] = "A key cannot be set before the graph's current clock";
inline constexpr const char kGraphHoldClockError[] = "A hold cannot be set before the graph's current clock";
inline constexpr const char kGraphLaneCountError[] = "The lane count must be 1 to 4";
inline constexpr const char kGraphConnectionError[] = "The nodes cannot be connected";
inline constexpr const char kGraphResourceError[] = "The resource is not known";
inline constexpr const char kGraphOutputIndexError[] = "Graph output %d does not exist";
inline constexpr const char kGraphRunningError[] = "The graph cannot be run while it is running";
inline constexpr const char kGraphSubStateError[] = "The graph cannot be run in its present state";

BindingTable GraphCommandBindings_Table();
void GraphCommandBindings_Register();

}  // namespace orrery
