// Tells the managed side that the scene's reflection texture changed.
//
// Main thread.
#pragma once

#include "objects/identity/engine_object.h"

namespace orrery {

// Calls the managed reflection-changed method (the engine method table's
// entry, resolved by name when the managed side loads) with the texture's
// wrapper, or null for no texture. Without that method nothing is called. An
// exception the method throws is reported as a script error and the caller
// goes on.
void ReflectionChange_NotifyScripts(EngineObject* texture);

}  // namespace orrery
