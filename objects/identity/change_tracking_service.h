// The library's change-tracking service, behind the change-tracking hooks
// the object model calls: each tracked object's flags word, the objects
// marked as changed since they were last taken, and the listeners the
// changes of the tracked class family are handed to. The objects module
// installs it and switches tracking on at start-up.
//
//   ChangeTracking_AddListener(&OnChanged, self);    // every tracked-family change
//   ChangeTracking_Track(object);                    // its changes mark it dirty
//   for (EngineObject* o : ChangeTracking_TakeDirty()) Refresh(o);
//
// Any thread may call it; a listener runs on the thread of the change.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/identity/engine_object.h"

namespace orrery {

using ChangeListener = void (*)(void* user, EngineObject* object, uint32_t flags);
void ChangeTracking_AddListener(ChangeListener listener, void* user);
void ChangeTracking_RemoveListener(ChangeListener listener, void* user);

// Sets the tracked bit of the object's flags word: from then on its changes,
// registration and removal mark it dirty and are noticed. Forgotten when the
// object is removed.
void ChangeTracking_Track(EngineObject* object);
// The objects marked as changed since the last call, each once, in the
// order they were first marked; removed objects are dropped from it.
std::vector<EngineObject*> ChangeTracking_TakeDirty();

void ChangeTrackingService_Install();
void ChangeTrackingService_Uninstall();

}  // namespace orrery
