// Calls by method name on the script objects of an entity's components: a
// component whose managed object's class (or a base of it) declares a
// method of the name has it called with the argument. Components without a
// managed object, or whose class has no such method, are passed over.
// Receivers may destroy objects on the way: each is looked up again by
// instance id before its call, so a component that is gone by then is not
// called. The first managed exception a receiver raises stops the calls and
// is answered (null when every call returned). Main thread.
//
//   if (ScriptObject* raised = GameEntity_SendNamedCall(entity, name, argument)) raise(raised);
#pragma once

#include "core/strings/short_string.h"
#include "objects/entities/game_entity.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The entity's own components, in list order.
ScriptObject* GameEntity_SendNamedCall(GameEntity* entity, const ShortString& name, ScriptObject* argument);
// The entity's, then its parent's and so on up to the root.
ScriptObject* GameEntity_SendNamedCallUpwards(GameEntity* entity, const char* name, ScriptObject* argument);
// The entity's, then those of every entity below it, depth first.
ScriptObject* GameEntity_BroadcastNamedCall(GameEntity* entity, const char* name, ScriptObject* argument);

}  // namespace orrery
