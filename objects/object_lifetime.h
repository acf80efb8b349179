// Destruction requests that other systems make of the object model.
//
//   if (Object_MayDestroy(object, 0)) Object_DestroyNow(object);
#pragma once

namespace orrery {

class EngineObject;

// True when the object may be destroyed now (a null object may not). mode is
// reserved and passed as 0.
bool Object_MayDestroy(EngineObject* object, int mode);
// Unregisters, destroys and frees the object.
void Object_DestroyNow(EngineObject* object);

}  // namespace orrery
