// Destruction requests that other systems make of the object model.
//
//   if (Object_MayDestroy(object, 0)) Object_DestroyNow(object);
#pragma once

namespace orrery {

class EngineObject;

// True when the object may be destroyed now (a null object may not). mode is
// reserved and passed as 0.
bool Object_MayDestroy(EngineObject* object, int mode);
// Unregisters, destroys and frees the object. An entity goes with everything
// below it: its child entities first (deepest first, last child first), then
// its components from the last to the first, then the entity itself.
void Object_DestroyNow(EngineObject* object);

}  // namespace orrery
