#include "objects/object_lifetime.h"

#include "objects/engine_object.h"

namespace orrery {

bool Object_MayDestroy(EngineObject* object, int) { return object != nullptr; }

void Object_DestroyNow(EngineObject* object) { Object_Destroy(object); }

}  // namespace orrery
