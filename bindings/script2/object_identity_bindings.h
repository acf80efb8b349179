// Script entry points of object lifetime: copies of object graphs and
// destruction after a delay. Object arguments are managed wrappers.
#pragma once

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The copy of the original's object graph (an entity with everything below
// it), as a root of its own; its wrapper.
ScriptObject* Object_Instantiate(ScriptObject* original);
// Queues the object's destruction on the timed callback queue, due after the
// delay; the queue destroys it (an entity with everything below it) once due.
// An object that is gone already is left alone.
void Object_DestroyDelayed(ScriptObject* object, float seconds);

BindingTable ObjectIdentityBindings();

}  // namespace orrery
