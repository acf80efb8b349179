// Script entry points around objects and their ids: an object's name as a
// text result and its replacement from a managed string, the loader's flag
// of its header, whether an id names a live or loadable object, an id's
// object as a managed wrapper (with or without the read lock, or only when
// it is of a managed type's class), a second set of GPU buffer object entry
// points (made from script flags, released, the counter copy, the device
// buffer given back), whether a slot table handle is active, and the scene
// flag of the global settings record. Null objects and handles answer null,
// false, 0 or -2 (or do nothing); none raises. Script thread.
//
// The device release gives the device buffer back only when the object
// owns it and then forgets it, so that the object's own release later does
// not give it back a second time; a buffer an owner or someone else keeps
// is left alone.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable EngineObjectNameBindings();

}  // namespace orrery
