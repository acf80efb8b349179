// The node-tree module's script errors: what nodes/ reports as a NodeError
// becomes the script error of its kind, raised after the entry point's
// temporaries are gone.
#pragma once

#include <cstdint>

#include "nodes/node_error.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

void NodeError_Make(ScriptError* error, const NodeErrorDescriptor* descriptor);
void NodeError_MakeWithValue(ScriptError* error, const NodeErrorDescriptor* descriptor, int32_t value);
void NodeError_MakeWithValues(ScriptError* error, const NodeErrorDescriptor* descriptor, int32_t a, int32_t b);
void NodeError_MakeRange(ScriptError* error, const NodeErrorDescriptor* descriptor, int32_t value);
void NodeError_MakeRoot(ScriptError* error, const NodeErrorDescriptor* descriptor);

// The script error of a reported failure (nothing for none).
void NodeError_ToScript(const NodeError& failure, ScriptError* error);
// Raises the failure into the calling script; returns when there is none.
void NodeError_RaiseIfSet(const NodeError& failure);

// An owner word is the runtime's reference to the managed owner, later
// notified and released through the runtime: 0 for none, else one the
// runtime answers for. Any other word is refused with the argument error
// before anything is made.
void NodeOwner_Require(uint64_t owner);

}  // namespace orrery
